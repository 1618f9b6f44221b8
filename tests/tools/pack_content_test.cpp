// The program's own content (content/) packs into what the game needs at start: the three
// config tables, the title image and sound, the title scene, and a version record with hot
// update and sub-packages off.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/text_asset.hpp"
#include "framework/ConfigData/ConfigTableCodec.hpp"
#include "tests/support/tools/pack_fixture.hpp"

namespace alder::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

TEST_F(PackTest, ProgramContentCarriesTablesTitleAndScene) {
  const fs::path out = scratch() / "data";
  const PackRun run =
      Run({"build", "--rules", (fs::path(ALDER_SOURCE_DIR) / "content/rules.json").string(),
           "--out", out.string()});
  ASSERT_EQ(run.status, 0) << run.err;

  const ordered_json version = ordered_json::parse(ReadFile(out / "Resources/GameVersion.json"));
  EXPECT_EQ(version["AssetRemoteAddress"], "");
  EXPECT_EQ(version["EnableHotUpdate"], false);
  EXPECT_EQ(version["EnablePackage"], false);
  EXPECT_EQ(version["SubPackage"], ordered_json::array());

  const ordered_json map = ordered_json::parse(ReadFile(out / "Resources/AssetBundleMap.json"));
  for (const char* name : {"Sheet1", "Sheet2", "LocalizedStrings", "title", "start", "Title"}) {
    EXPECT_TRUE(map.contains(name)) << name;
  }
  ASSERT_EQ(map["LocalizedStrings"]["AbName"], "config.bundle");

  // The table assets are text assets whose bytes the game's table reader takes.
  AssetBundle* config = AssetBundle::LoadFromFile(
      (out / "StreamingAssets/AssetBundles/Android/config.bundle").string());
  ASSERT_NE(config, nullptr);
  auto* strings =
      config->LoadAsset<TextAsset>(map["LocalizedStrings"]["AssetPath"][0].get<std::string>());
  ASSERT_NE(strings, nullptr);
  const std::any table = CorvidFramework::Core::DecodeConfigTable(strings->bytes());
  const auto* decoded =
      std::any_cast<std::shared_ptr<CorvidFramework::CorvidExcelDataClass::LocalizedStrings>>(
          &table);
  ASSERT_NE(decoded, nullptr);
  EXPECT_FALSE((*decoded)->Dict.empty());
  config->Unload(true);
}

}  // namespace
}  // namespace alder::test
