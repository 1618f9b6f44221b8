/*
 * Checks how AssetManager resolves a name and a mode to an AssetInfo holding the source type, the
 * asset paths and the bundle path. The result depends on the two asset maps, on the local game
 * version in GameConfig, which supplies the remote address and the hot update switch, and on the
 * static flag that forces remote bundles. Tests put the maps and the version in place, start the
 * assets, then compare the returned fields and logged errors. Nothing is loaded from the resolved
 * paths; they are compared as text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "tests/support/framework/asset_manager_content.hpp"

namespace {

using CorvidFramework::Core::AssetBundleMap;
using CorvidFramework::Core::AssetInfo;
using CorvidFramework::Core::AssetManager;
using CorvidFramework::Core::AssetTypeEnum;
using CorvidFramework::Core::GameConfig;
using CorvidFramework::Core::GameVersion;
using Strings = std::vector<std::string>;

constexpr const char* kRemote = "http://127.0.0.1:9/Game";

class AssetManagerResolveTest : public CorvidFramework::test::AssetContentTest {
 protected:
  // The version is set after the base set-up and with hot update off. Starting the assets is left
  // to each test, because some change the map file or the version first.
  void SetUp() override {
    AssetContentTest::SetUp();
    GameConfig::set_LocalGameVersion(
        GameVersion("1.0.0", kRemote, false, std::nullopt, false, std::nullopt));
  }
  // Remote("ui.ab") is kRemote followed by /AssetBundles/Android/ui.ab.
  std::string Remote(const std::string& abName) const {
    return std::string(kRemote) + "/AssetBundles/Android/" + abName;
  }
};

TEST_F(AssetManagerResolveTest, EachModeTakesItsSourcesInOrder) {
  StartAssets();
  // An absent bundlePath and an empty one are different results: the NONE rows expect no value,
  // while the resource rows expect an empty string. The errors are the full list, so an extra
  // message fails the row too.
  struct Case {
    const char* name;
    Mode mode;
    AssetTypeEnum type;
    std::optional<Strings> paths;
    std::optional<std::string> bundlePath;
    Strings errors;
  };
  const std::string ui = StreamingBundlePath("ui.ab");
  // Both is in the two maps: UNKNOWN takes the bundle, RESOURCE takes Story/Intro. Intro is only a
  // resource: UNKNOWN and REMOTE_ASSET_BUNDLE fall through to it, while ASSET_BUNDLE stops with an
  // error. A miss in a single-source mode keeps that mode's type but has no paths; a miss in the
  // modes that try both sources gives NONE. The last two rows resolve nothing and stay silent.
  const Case cases[] = {
      {"Both", Mode::UNKNOWN, AssetTypeEnum::ASSET_BUNDLE, Strings{"assets/ui/icon.txt"}, ui, {}},
      {"Intro", Mode::UNKNOWN, AssetTypeEnum::RESOURCE, Strings{"Story/Intro"}, "", {}},
      {"Nothing",
       Mode::UNKNOWN,
       AssetTypeEnum::NONE,
       std::nullopt,
       std::nullopt,
       {"AssetBundle和Resource都找不到指定资源可用的索引：Nothing"}},
      {"Both", Mode::RESOURCE, AssetTypeEnum::RESOURCE, Strings{"Story/Intro"}, "", {}},
      {"Icon",
       Mode::RESOURCE,
       AssetTypeEnum::RESOURCE,
       std::nullopt,
       "",
       {"Resource找不到指定资源可用的索引：Icon"}},
      {"Icon",
       Mode::ASSET_BUNDLE,
       AssetTypeEnum::ASSET_BUNDLE,
       Strings{"assets/ui/icon.txt"},
       ui,
       {}},
      {"Intro",
       Mode::ASSET_BUNDLE,
       AssetTypeEnum::ASSET_BUNDLE,
       std::nullopt,
       "",
       {"AssetBundle找不到指定资源可用的索引：Intro"}},
      {"Icon",
       Mode::REMOTE_ASSET_BUNDLE,
       AssetTypeEnum::ASSET_BUNDLE,
       Strings{"assets/ui/icon.txt"},
       Remote("ui.ab"),
       {}},
      {"Intro", Mode::REMOTE_ASSET_BUNDLE, AssetTypeEnum::RESOURCE, Strings{"Story/Intro"}, "", {}},
      {"Nothing",
       Mode::REMOTE_ASSET_BUNDLE,
       AssetTypeEnum::NONE,
       std::nullopt,
       std::nullopt,
       {"AssetBundle找不到指定远程资源可用的索引：Nothing"}},
      {"Icon", Mode::NONE, AssetTypeEnum::NONE, std::nullopt, std::nullopt, {}},
      {"Icon", static_cast<Mode>(0), AssetTypeEnum::NONE, std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(c.mode)));
    // Without this, a row would also see the errors of the rows before it.
    log.Clear();
    const AssetInfo info = assets->GetAssetInfo(c.name, c.mode);
    EXPECT_EQ(info.AssetType, c.type);
    EXPECT_EQ(info.AssetPath, c.paths);
    EXPECT_EQ(info.AssetBundlePath, c.bundlePath);
    EXPECT_EQ(Errors(), c.errors);
  }
}

TEST_F(AssetManagerResolveTest, EditorModeSilencesSingleSourceTipsAndReadsBack) {
  StartAssets();
  EXPECT_FALSE(assets->IsEditorMode());
  assets->set_IsEditorMode(true);
  EXPECT_TRUE(assets->IsEditorMode());
  // With editor mode off, a miss in either of these two modes logs an error, as the table in the
  // test above shows; here both stay silent.
  assets->GetAssetInfo("Nothing", Mode::RESOURCE);
  assets->GetAssetInfo("Nothing", Mode::ASSET_BUNDLE);
  EXPECT_TRUE(Errors().empty());
  // The mode is left out here and the call reports as UNKNOWN does, which editor mode doesn't
  // silence.
  assets->GetAssetInfo("Nothing");
  EXPECT_EQ(Errors(), Strings{"AssetBundle和Resource都找不到指定资源可用的索引：Nothing"})
      << "UNKNOWN always reports";
}

TEST_F(AssetManagerResolveTest, ForcedRemoteOverridesEveryMode) {
  StartAssets();
  // Set after the assets have started, so the flag has to be read on each call and not once at
  // start.
  AssetManager::ForceRemoteAssetBundle = true;
  // Even NONE, which otherwise resolves to nothing, gives the remote bundle path here.
  for (const Mode mode : {Mode::RESOURCE, Mode::ASSET_BUNDLE, Mode::UNKNOWN, Mode::NONE}) {
    const AssetInfo info = assets->GetAssetInfo("Both", mode);
    EXPECT_EQ(info.AssetType, AssetTypeEnum::ASSET_BUNDLE);
    EXPECT_EQ(info.AssetBundlePath, Remote("ui.ab"));
  }
  // This call asks the bundle map directly and without a mode, and the flag still turns its path
  // into a remote one.
  EXPECT_EQ(assets->GetAssetInfoFromAssetBundle("Icon").AssetBundlePath, Remote("ui.ab"))
      << "local probe too";
  // Only in the resource map: found there after the remote probe.
  EXPECT_EQ(assets->GetAssetInfo("Intro", Mode::ASSET_BUNDLE).AssetType, AssetTypeEnum::RESOURCE);
}

TEST_F(AssetManagerResolveTest, UpdatedEntryUsesTheHotUpdateFolderOnlyWhileEnabled) {
  // Replaces the built-in map before the assets start, since the maps are read then. The two keys
  // differ only in case: Icon is marked as updated with "1", icon carries no mark, and they point
  // to different assets of the same bundle.
  WriteResource("AssetBundleMap.json",
                CorvidFramework::Util::PlainJson::ToJson(AssetBundleMap::MappingTable{
                    {"Icon", Entry("ui.ab", {"assets/ui/icon.txt"}, "1")},
                    {"icon", Entry("ui.ab", {"assets/ui/logo.txt"})}}));
  GameConfig::LocalGameVersion().EnableHotUpdate = true;
  StartAssets();
  // Both conditions hold for this entry: it is marked as updated and hot update is enabled.
  EXPECT_EQ(assets->GetAssetInfo("Icon").AssetBundlePath,
            (HotUpdateBundleFolder() / "ui.ab").string());
  // Hot update is enabled here too, but this entry has no mark, so it stays in the streaming
  // folder.
  EXPECT_EQ(assets->GetAssetInfo("icon").AssetBundlePath, StreamingBundlePath("ui.ab"))
      << "letter case matters";
  EXPECT_EQ(assets->GetAssetInfo("icon").AssetPath, Strings{"assets/ui/logo.txt"});

  // Second round with hot update off: the mark on Icon alone doesn't lead to the hot update
  // folder, so the path is the streaming one again.
  ResetFramework();
  GameConfig::set_LocalGameVersion(
      GameVersion("1.0.0", kRemote, false, std::nullopt, false, std::nullopt));
  StartAssets();
  EXPECT_EQ(assets->GetAssetInfo("Icon").AssetBundlePath, StreamingBundlePath("ui.ab"));
}

// IsLegal tells whether an AssetInfo can be loaded from. It needs a type other than NONE and a
// non-empty path list; the cases drop one of these at a time.
TEST_F(AssetManagerResolveTest, LegalInfoNeedsSomethingToActOn) {
  StartAssets();
  EXPECT_FALSE(AssetManager::IsLegal(AssetInfo()));
  EXPECT_FALSE(AssetManager::IsLegal(assets->GetAssetInfo("Broken"))) << "empty AssetPath";
  // The constructor makes a missing folder and name an empty, present bundle path.
  EXPECT_TRUE(AssetManager::IsLegal(
      AssetInfo(AssetTypeEnum::ASSET_BUNDLE, Strings{"a"}, std::nullopt, std::nullopt)));
  // Paths and a full bundle path don't help when the type is NONE.
  EXPECT_FALSE(AssetManager::IsLegal(AssetInfo(AssetTypeEnum::NONE, Strings{"a"}, "f/", "a.ab")));
  EXPECT_TRUE(AssetManager::IsLegal(assets->GetAssetInfo("Intro")));
  EXPECT_FALSE(AssetManager::IsLegal(
      AssetInfo(AssetTypeEnum::RESOURCE, std::nullopt, std::nullopt, std::nullopt)));
}

}  // namespace
