/*
 * Exercises how AssetManager turns an asset name into an object: blocking loads, callback loads,
 * routines, and lookups that start no load. The fixture starts the assets before each test and
 * provides callbacks that append the text of the object they get to one shared list, so a test can
 * check how many answers came and in what order. Asynchronous tests start a load, step frames
 * until it is done, then compare that list or look the asset up. Failures are checked through both
 * the null result and the exact list of logged errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/text_asset.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "tests/support/framework/asset_manager_content.hpp"

namespace {

using alder::Object;
using alder::SceneObject;
using alder::TextAsset;
using alder::TypeRegistry;
using CorvidFramework::Core::AssetManager;
using Strings = std::vector<std::string>;

class AssetManagerLoadTest : public CorvidFramework::test::AssetContentTest {
 protected:
  void SetUp() override {
    AssetContentTest::SetUp();
    StartAssets();
  }
  // Records each answer as its text ("<none>" for null).
  AssetManager::OnAssetObject<Object> Record() {
    // The callback holds this, so the fixture must outlive any load still in flight; steps are
    // taken inside the test body.
    return AssetManager::OnAssetObject<Object>(
        [this](Object* obj) { answers.push_back(TextOf(obj)); });
  }
  AssetManager::OnAssetObject<TextAsset> RecordText() {
    return AssetManager::OnAssetObject<TextAsset>(
        [this](TextAsset* obj) { answers.push_back(TextOf(obj)); });
  }
  Strings answers;
};

TEST_F(AssetManagerLoadTest, BlockingLoadsFromBundlesAndResources) {
  EXPECT_EQ(TextOf(assets->Load<TextAsset>("Icon")), "icon");
  EXPECT_EQ(TextOf(assets->Load("Logo")), "logo") << "same bundle, already expanded";
  EXPECT_EQ(TextOf(assets->Load("Hero", &TypeRegistry::Get<TextAsset>())), "hero");
  // No load above names shared.ab, so a loader with content can only come from the dependency
  // handling of another bundle.
  const auto* shared = bundles->GetAssetBundleLoader(StreamingBundlePath("shared.ab"));
  ASSERT_NE(shared, nullptr);
  EXPECT_NE(shared->AssetBundleContent(), nullptr) << "dependency loaded with it";
  EXPECT_EQ(TextOf(assets->Load<TextAsset>("Intro")), "hello");
  EXPECT_TRUE(Errors().empty());

  // A wrong type gives null for a bundle asset (Icon) and for a resource (Intro) alike, and
  // neither logs an error.
  EXPECT_EQ(assets->Load<SceneObject>("Icon"), nullptr);
  EXPECT_EQ(assets->Load("Intro", &TypeRegistry::Get<SceneObject>()), nullptr);
  EXPECT_EQ(assets->Load("Missing"), nullptr);
  EXPECT_TRUE(Errors().empty())
      << "an asset missing from its bundle loads as null without a message";
  // This name has no entry in either map, so it already fails while being resolved, and that step
  // does log.
  EXPECT_EQ(assets->Load("Nothing"), nullptr);
  EXPECT_EQ(Errors(), Strings{"AssetBundle和Resource都找不到指定资源可用的索引：Nothing"});
}

TEST_F(AssetManagerLoadTest, LookupsLoadNothing) {
  EXPECT_EQ(assets->GetAssetObject("Icon"), nullptr);
  EXPECT_EQ(Errors(), Strings{"获取不到资产AssetObject"});
  // The failed lookup above must not have created a loader for Icon's bundle.
  EXPECT_EQ(bundles->GetAssetBundleLoader(StreamingBundlePath("ui.ab")), nullptr);
  EXPECT_EQ(assets->GetAssetObject("Intro"), nullptr);

  assets->Load("Icon");
  assets->Load("Intro");
  // Drops the message of the first lookup, so the exact match at the end counts only the lookups
  // that follow.
  log.Clear();
  EXPECT_EQ(TextOf(assets->GetAssetObject<TextAsset>("Icon")), "icon");
  EXPECT_EQ(TextOf(assets->GetAssetObject("Intro")), "hello");
  EXPECT_EQ(assets->GetAssetObject<SceneObject>("Intro"), nullptr);
  EXPECT_EQ(assets->GetAssetObject("Missing"), nullptr);
  // Two of the four lookups give null, yet exactly one message is logged.
  EXPECT_EQ(Errors(), Strings{"获取不到资产AssetObject"});
}

TEST_F(AssetManagerLoadTest, CallbackLoadsAnswerOnceAtOnceWhenAtHand) {
  assets->LoadAsync<TextAsset>("Hero", RecordText());
  assets->LoadAsync("Intro", Record());
  EXPECT_TRUE(answers.empty());
  // Hero was asked for first but is answered second: answers follow completion, not the order of
  // the calls.
  ASSERT_TRUE(StepUntil([this] { return answers.size() == 2; }));
  EXPECT_EQ(answers, (Strings{"hello", "hero"})) << "the resource completes with the first step";

  answers.clear();
  assets->LoadAsync<TextAsset>("Hero", RecordText());
  assets->LoadAsync("Hero", Record());
  assets->LoadAsync("Intro", &TypeRegistry::Get<TextAsset>(), Record());
  // Hero is loaded as a TextAsset, so asking for a SceneObject still calls back at once, with
  // null.
  assets->LoadAsync<SceneObject>(
      "Hero", AssetManager::OnAssetObject<SceneObject>(
                  [this](SceneObject* obj) { answers.push_back(obj ? "object" : "<none>"); }));
  EXPECT_EQ(answers, (Strings{"hero", "hero", "hello", "<none>"})) << "within the calls";

  answers.clear();
  assets->LoadAsync("Nothing", Record());
  assets->LoadAsync<TextAsset>("Broken", RecordText());
  EXPECT_EQ(answers, (Strings{"<none>", "<none>"}));
  // Further frames give a wrongly queued second callback the chance to show up in the count.
  Frames(3);
  EXPECT_EQ(answers.size(), 2u) << "no second answer";
}

TEST_F(AssetManagerLoadTest, EmptyAssetPathIsNeverActedOn) {
  EXPECT_EQ(assets->Load("Broken"), nullptr);
  EXPECT_EQ(assets->GetAssetObject("Broken"), nullptr);
  assets->LoadAsync("Broken", Record());
  EXPECT_EQ(answers, Strings{"<none>"});
  // The routine is over as soon as it is started, without waiting for a frame.
  EXPECT_FALSE(host->StartCoroutine(assets->LoadAsyncCoroutine("Broken")).IsRunning());
  EXPECT_EQ(bundles->GetAssetBundleLoader(StreamingBundlePath("ui.ab")), nullptr);
}

TEST_F(AssetManagerLoadTest, RoutinesEndWithTheAssetAvailable) {
  alder::Coroutine hero = host->StartCoroutine(assets->LoadAsyncCoroutine<TextAsset>("Hero"));
  alder::Coroutine intro = host->StartCoroutine(assets->LoadAsyncCoroutine("Intro"));
  ASSERT_TRUE(StepUntil([&] { return !hero.IsRunning() && !intro.IsRunning(); }));
  log.Clear();
  // Lookups start no load, so finding the objects here proves that the routines themselves left
  // them available.
  EXPECT_EQ(TextOf(assets->GetAssetObject("Hero")), "hero");
  EXPECT_EQ(TextOf(assets->GetAssetObject("Intro")), "hello");
  EXPECT_TRUE(Errors().empty());

  // At hand: one frame for the object, then the end.
  for (const char* name : {"Hero", "Intro"}) {
    alder::Coroutine again = host->StartCoroutine(assets->LoadAsyncCoroutine(name));
    EXPECT_TRUE(again.IsRunning()) << name;
    Frames(2);
    EXPECT_FALSE(again.IsRunning()) << name;
  }
  EXPECT_FALSE(host->StartCoroutine(assets->LoadAsyncCoroutine("Nothing")).IsRunning());
}

}  // namespace
