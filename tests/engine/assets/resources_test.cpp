// The built-in resource store: kinds by extension, caching, folders, path checks.
#include <gtest/gtest.h>

#include "engine/assets/audio_clip.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/sprite.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/app/application.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "tests/support/assets/asset_test_support.hpp"

namespace assettest {
namespace {

using alder::LogType;
using alder::Resources;

class ResourcesTest : public AssetTest {
 protected:
  void SetUp() override {
    // Must run first, since the paths below are built from dir.
    AssetTest::SetUp();
    root = dir / "Resources";
    WriteFile(root / "GameVersion.json", ToBytes(R"({"Version":"1.0.0"})"));
    WriteFile(root / "UI/Icon.png", MakePng(4, 4));
    // Sprites in the resource folder name their texture as Load does, without an extension, unlike
    // the full file paths inside bundles.
    WriteFile(root / "UI/Icon.sprite.json", ToBytes(R"({"texture":"UI/Icon"})"));
    WriteFile(root / "UI/Click.wav", MakeWav(1, 8000, 80));
    WriteFile(root / "UI/Notes.txt", ToBytes("notes"));
    WriteFile(root / "UI/readme.md", ToBytes("not a resource kind"));
    WriteFile(root / "UI/Deep/Inner.txt", ToBytes("below the folder"));
    WriteFile(root / "Prefabs/Coin.template.json", ToBytes(TemplateJson("Coin")));
    WriteFile(dir / "Secret.txt", ToBytes("outside the root"));
    Resources::SetRoot(root.string());
  }
  std::filesystem::path root;
};

TEST_F(ResourcesTest, DefaultRootIsUnderTheDataPath) {
  // An empty root undoes the one set in SetUp and brings back the default.
  Resources::SetRoot("");
  EXPECT_EQ(Resources::root(),
            (std::filesystem::path(alder::Application::dataPath()) / "Resources").string());
}

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndCaches) {
  auto* version = Resources::Load<alder::TextAsset>("GameVersion");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->name(), "GameVersion");
  EXPECT_EQ(version->text(), R"({"Version":"1.0.0"})");
  EXPECT_EQ(Resources::Load("GameVersion"), version) << "same object until unloaded";

  // "UI/Icon" is both a sprite description and a PNG: untyped gives the first kind, typed
  // loads pick the file that gives the type.
  auto* sprite = Resources::Load<alder::Sprite>("UI/Icon");
  // Typed loads of one path give two different objects here, so the cache must tell them apart by
  // more than the path.
  auto* texture = Resources::Load<alder::Texture2D>("UI/Icon");
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(Resources::Load("UI/Icon"), sprite);
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(Resources::Load<alder::AudioClip>("UI/Click")->samples(), 80);
  auto* coin = Resources::Load<alder::SceneObject>("Prefabs/Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_TRUE(coin->isTemplate());
  // The file is found but is a sound, and a mismatch in type gives null just like the missing path
  // below.
  EXPECT_EQ(Resources::Load<alder::TextAsset>("UI/Click"), nullptr);
  EXPECT_EQ(Resources::Load("UI/readme"), nullptr);
  EXPECT_EQ(Resources::Load("Missing"), nullptr);

  // The Ref shows that the old object is gone. Comparing again with version would prove nothing,
  // since a new object may land at the same address.
  alder::Ref<alder::Object> held(version);
  Resources::UnloadAsset(version);
  EXPECT_FALSE(held);
  auto* again = Resources::Load<alder::TextAsset>("GameVersion");
  ASSERT_NE(again, nullptr) << "reread after unloading";
}

TEST_F(ResourcesTest, LoadAllGivesTheFolderSortedByFileName) {
  std::vector<std::string> names;
  for (alder::Object* o : Resources::LoadAll("UI"))
    names.push_back(o->name() + ":" + o->GetType().Name());
  // Sorting uses the full file name, so Icon.png comes before Icon.sprite.json, even though an
  // untyped Load of "UI/Icon" prefers the sprite. Subfolders are not entered.
  EXPECT_EQ(names, (std::vector<std::string>{"Click:AudioClip", "Icon:Texture2D", "Icon:Sprite",
                                             "Notes:TextAsset"}));
  const auto textures = Resources::LoadAll("UI", alder::TypeRegistry::Get<alder::Texture2D>());
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0], Resources::Load<alder::Texture2D>("UI/Icon"))
      << "LoadAll shares the cache";
  EXPECT_TRUE(Resources::LoadAll("NoSuchFolder").empty());
}

TEST_F(ResourcesTest, PathsLeavingTheRootAreRefused) {
  // Covers climbing out directly and by way of a subfolder, an absolute path, a backslash and a
  // drive letter. UI\Notes is refused even though UI/Notes exists: only forward slashes are
  // accepted.
  for (const std::string path :
       {"../Secret", "UI/../../Secret", "/etc/passwd", "UI\\Notes", "C:/Secret"}) {
    alder::test::LogCapture logs;
    EXPECT_EQ(Resources::Load(path), nullptr) << path;
    EXPECT_TRUE(logs.Contains(
        LogType::Error, "Resources path '" + path + "' leaves the resource folder and is ignored"))
        << path;
  }
  alder::test::LogCapture logs;
  EXPECT_TRUE(Resources::LoadAll("..").empty());
  EXPECT_EQ(logs.Count(LogType::Error), 1u);
}

TEST_F(ResourcesTest, LoadAsyncCompletesAtTheNextStep) {
  alder::ResourceRequest request =
      Resources::LoadAsync("UI/Notes", alder::TypeRegistry::Get<alder::TextAsset>());
  // A path that doesn't exist is no error at the call; the request completes like the others, with
  // a null asset.
  alder::ResourceRequest missing = Resources::LoadAsync("UI/Nothing");
  bool called = false;
  request.OnCompleted([&] { called = true; });
  EXPECT_FALSE(request.isDone());
  Step();
  EXPECT_TRUE(called);
  EXPECT_EQ(request.asset(), Resources::Load("UI/Notes"));
  EXPECT_TRUE(missing.isDone());
  EXPECT_EQ(missing.asset(), nullptr);
}

// The completion callback holds its operation weakly: it reaches the result while a handle lives,
// and once the last one is gone the weak handle gives an empty operation instead of keeping it.
TEST_F(ResourcesTest, WeakOperationReachesTheResultOnlyWhileAHandleLives) {
  alder::ResourceRequest request = Resources::LoadAsync("UI/Notes");
  alder::WeakOperation<alder::ResourceRequest> weak(request);
  alder::Object* seen = nullptr;
  // Capturing request itself would make the operation own a callback that owns the operation; the
  // weak handle avoids that loop.
  request.OnCompleted([weak, &seen] { seen = weak.lock().asset(); });
  Step();
  EXPECT_EQ(seen, Resources::Load("UI/Notes"));
  EXPECT_EQ(weak.lock().asset(), seen);
  request = alder::ResourceRequest();
  EXPECT_TRUE(weak.lock().isDone());
  EXPECT_EQ(weak.lock().asset(), nullptr);
}

TEST_F(ResourcesTest, UnloadAssetRefusesSceneObjects) {
  alder::SceneObject* coin = Resources::Load<alder::SceneObject>("Prefabs/Coin");
  ASSERT_NE(coin, nullptr);
  alder::test::LogCapture logs;
  Resources::UnloadAsset(coin);
  EXPECT_TRUE(logs.Contains(
      LogType::Error,
      "UnloadAsset may only be used on individual assets, not on scene objects, templates, "
      "components or asset bundles"));
  // The same pointer shows that the refusal left both the template and its place in the cache
  // alone.
  EXPECT_EQ(Resources::Load("Prefabs/Coin"), coin);
}

}  // namespace
}  // namespace assettest
