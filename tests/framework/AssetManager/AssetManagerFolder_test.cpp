/*
 * Loads, unloads and measures assets by name through the asset manager, while the bundle module
 * beneath it shows which bundles are really in memory. Folder loads run in their callback,
 * blocking and routine forms, and the names used lead to bundles, to engine resources or to
 * nothing. Callbacks made by Count() raise one shared counter, which a test sets back to zero
 * before it checks another name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "tests/support/framework/asset_manager_content.hpp"

namespace {

using CorvidFramework::Core::AssetManager;
using Strings = std::vector<std::string>;

class AssetManagerFolderTest : public CorvidFramework::test::AssetContentTest {
 protected:
  void SetUp() override {
    AssetContentTest::SetUp();
    StartAssets();
    // Pinned, so the asset-tagged line is known to the second.
    const std::int64_t ticks =
        alder::DateTime(2026, 12, 26, 8, 5, 9, alder::DateTimeKind::Utc).Ticks();
    // The ticks are captured by value because the clock function is called long after SetUp has
    // returned.
    alder::DateTime::SetClockOverride([ticks] { return ticks; });
  }
  // Formats the current time itself, so it matches a logged line just because the clock stands
  // still.
  static std::string AssetLine(const std::string& text) {
    return "<color=#00FF00>" + alder::DateTime::Now().ToString() + "[资产日志]</color>" + text;
  }
  bool Loaded(const std::string& abName) const {
    return bundles->GetAssetBundle(StreamingBundlePath(abName)) != nullptr;
  }
  alder::Action<> Count() {
    return alder::Action<>([this] { ++calls; });
  }
  int calls = 0;
};

TEST_F(AssetManagerFolderTest, CallbackFolderLoadSkipsEmptyAndUnknownMembersAndAnswersOnce) {
  assets->LoadDirAsync("UiFolder", Count());
  // The exact list shows that the unknown member is reported once and the empty one is passed over
  // silently; neither stops the rest of the folder from loading.
  EXPECT_EQ(Errors(), Strings{"AssetBundle和Resource都找不到指定资源可用的索引：Unknown"});
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(StepUntil([this] { return calls > 0; }));
  EXPECT_TRUE(Loaded("ui.ab"));
  EXPECT_TRUE(Loaded("chars.ab"));
  EXPECT_EQ(TextOf(assets->GetAssetObject("Hero")), "hero");
  Frames(3);
  EXPECT_EQ(calls, 1);

  // Every member ready: within the call.
  assets->LoadDirAsync("UiFolder", Count());
  EXPECT_EQ(calls, 2);
}

TEST_F(AssetManagerFolderTest, CallbackFolderLoadAnswersOnceWhenThereIsNothingToLoad) {
  const std::string line = AssetLine("Resources不支持加载文件夹功能");
  for (const char* name : {"EmptyFolder", "ResFolder", "Nothing"}) {
    SCOPED_TRACE(name);
    calls = 0;
    assets->LoadDirAsync(name, Count());
    EXPECT_EQ(calls, 1);
  }
  // Three names were tried but one line is expected: the resource folder logs it, while the empty
  // and the unknown folder stay silent.
  EXPECT_EQ(log.Texts(alder::LogType::Log), Strings{line});
  Frames(2);
  EXPECT_FALSE(Loaded("ui.ab"));
}

TEST_F(AssetManagerFolderTest, BlockingAndRoutineFolderLoads) {
  assets->LoadDir("ResFolder");
  EXPECT_EQ(log.Texts(alder::LogType::Log), Strings{AssetLine("Resources不支持加载文件夹功能")});
  assets->LoadDir("UiFolder");
  EXPECT_TRUE(Loaded("ui.ab"));
  EXPECT_TRUE(Loaded("chars.ab"));

  assets->Unload("Icon", true);
  assets->Unload("Hero", true);
  // Makes sure the routine form has to load the bundle again instead of finding it ready.
  ASSERT_FALSE(Loaded("ui.ab"));
  alder::Coroutine folder = host->StartCoroutine(assets->LoadDirAsyncCoroutine("UiFolder"));
  ASSERT_TRUE(StepUntil([&] { return !folder.IsRunning(); }));
  EXPECT_TRUE(Loaded("ui.ab"));
  EXPECT_TRUE(Loaded("chars.ab"));
  // With nothing to wait for, the routine ends inside StartCoroutine.
  EXPECT_FALSE(host->StartCoroutine(assets->LoadDirAsyncCoroutine("ResFolder")).IsRunning());
}

TEST_F(AssetManagerFolderTest, UnloadReachesBundlesAndResourcesOnlyWithTheFlag) {
  assets->Load("Icon");
  alder::Ref<alder::Object> intro = assets->Load("Intro");
  assets->Unload("Intro");
  EXPECT_TRUE(intro) << "a resource stays without the flag";
  EXPECT_NE(assets->GetAssetObject("Intro"), nullptr);
  assets->Unload("Intro", true);
  EXPECT_FALSE(intro);

  // A bundle is unloaded even without the flag, unlike the resource above.
  assets->Unload("Icon");
  EXPECT_FALSE(Loaded("ui.ab"));
  EXPECT_TRUE(Errors().empty());
  assets->Unload("Nothing");
  EXPECT_TRUE(Errors().empty()) << "nothing reported for a name found nowhere";
}

TEST_F(AssetManagerFolderTest, UnloadAsyncAnswersOncePerCall) {
  assets->Load("Icon");
  assets->Load("Intro");
  assets->UnloadAsync("Icon", false, Count());
  ASSERT_TRUE(StepUntil([this] { return calls > 0; }));
  Frames(3);
  EXPECT_EQ(calls, 1) << "the local and the remote probe answer together";
  EXPECT_FALSE(Loaded("ui.ab"));

  // One name is found nowhere and the other is a resource. Neither has a bundle to unload, so both
  // are answered within the call.
  for (const char* name : {"Nothing", "Intro"}) {
    SCOPED_TRACE(name);
    calls = 0;
    assets->UnloadAsync(name, true, Count());
    EXPECT_EQ(calls, 1);
  }
  EXPECT_NE(assets->GetAssetObject("Intro"), nullptr) << "resources are not touched";
}

TEST_F(AssetManagerFolderTest, ProgressIsTheSmallestKnownOrZero) {
  // The bundle module answers -1 for what it does not know. Taken as a number, that would win
  // every minimum, so unknown values are left out and 0 stands for nothing known.
  EXPECT_FLOAT_EQ(assets->GetLoadProgress(), 0.0f);
  EXPECT_FLOAT_EQ(assets->GetLoadProgress("Nothing"), 0.0f);

  assets->Load("Icon");
  EXPECT_FLOAT_EQ(assets->GetLoadProgress("Icon"), 1.0f);
  EXPECT_FLOAT_EQ(assets->GetLoadProgress(), 1.0f);

  assets->LoadAsync("Intro", AssetManager::OnAssetObject<alder::Object>());
  EXPECT_FLOAT_EQ(assets->GetLoadProgress("Intro"), 0.0f);
  EXPECT_FLOAT_EQ(assets->GetLoadProgress(), 0.0f) << "the pending resource is the smallest";
  assets->LoadAsync("Hero", AssetManager::OnAssetObject<alder::Object>());
  // One step completes the resource, while Hero comes from a bundle and needs further steps to
  // load and expand.
  Step();
  EXPECT_FLOAT_EQ(assets->GetLoadProgress("Intro"), 1.0f);
  ASSERT_TRUE(StepUntil([this] { return assets->GetAssetObject("Hero") != nullptr; }));
  EXPECT_FLOAT_EQ(assets->GetLoadProgress("Hero"), 1.0f);
  EXPECT_FLOAT_EQ(assets->GetLoadProgress(), 1.0f);
}

}  // namespace
