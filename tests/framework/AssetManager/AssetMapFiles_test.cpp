/*
 * Covers where the asset maps come from when the AssetManager module is created. The bundle map is
 * read from the persisted file if there is one and it parses, otherwise from the built-in
 * resource; a built-in map that can't be read leaves an empty one. The maps are static and filled
 * while the module is created, so each test writes its files first, creates the module, then
 * inspects the maps and the logged errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/asset_sandbox_fixture.hpp"

namespace {

using CorvidFramework::Core::AssetBundleMap;
using CorvidFramework::Core::AssetManager;
using CorvidFramework::Core::ModuleCenter;
using CorvidFramework::Core::ResourceMap;

// The two maps share no key, so the list of names shows which file was read and that the two are
// not merged.
constexpr const char* kBuiltInMap =
    R"({"Icon":{"AbName":"ui.ab","AssetPath":["assets/ui/icon.txt"]}})";
constexpr const char* kPersistedMap =
    R"({"Hero":{"AbName":"chars.ab","AssetPath":["assets/chars/hero.txt"],"Updated":"1"}})";

class AssetMapFilesTest : public CorvidFramework::test::AssetSandboxTest {
 protected:
  std::vector<std::string> BundleNames() const {
    std::vector<std::string> names;
    for (const auto& entry : AssetBundleMap::Mappings()) names.push_back(entry.first);
    return names;
  }
  std::vector<std::string> Errors() const { return log.Texts(alder::LogType::Error); }
  // The full path is needed because the fallback message contains it.
  std::string PersistedPath() const {
    return (root / "persistent" / "AssetBundleMap.json").string();
  }
};

TEST_F(AssetMapFilesTest, PersistedBundleMapWinsOverTheBuiltInOne) {
  WriteResource("AssetBundleMap.json", kBuiltInMap);
  WriteResource("ResourceMap.json", R"({"Intro":"Story/Intro"})");
  WritePersisted("AssetBundleMap.json", kPersistedMap);
  ModuleCenter::CreateModule<AssetManager>();
  // Icon is missing although the built-in map was written: a readable persisted file replaces it
  // as a whole.
  EXPECT_EQ(BundleNames(), std::vector<std::string>{"Hero"});
  EXPECT_EQ(AssetBundleMap::Mappings().at("Hero").Updated, "1");
  EXPECT_EQ(ResourceMap::Mappings(), (ResourceMap::MappingTable{{"Intro", "Story/Intro"}}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(AssetMapFilesTest, WithoutAPersistedFileTheBuiltInMapIsUsed) {
  WriteResource("AssetBundleMap.json", kBuiltInMap);
  // An empty object is a valid map, so it gives no entries and no error.
  WriteResource("ResourceMap.json", "{}");
  ModuleCenter::CreateModule<AssetManager>();
  EXPECT_EQ(BundleNames(), std::vector<std::string>{"Icon"});
  EXPECT_TRUE(ResourceMap::Mappings().empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(AssetMapFilesTest, UnreadablePersistedFileFallsBackToTheBuiltInMap) {
  struct Case {
    std::string persisted;
    const char* reason;
  };
  // Byte positions count from 1. The first text has 8 bytes and ends too early, so the error is at
  // byte 9. In the second, 16 bytes precede 1e400, whose last character is byte 21; the number is
  // too large for a double. The third nests 600 levels, over the limit of 512. The last is valid
  // JSON, but a string can't fill a list member.
  const Case cases[] = {
      {"{\"Hero\":", "Invalid JSON text at byte 9."},
      {R"({"Hero":{"Size":1e400}})", "Invalid JSON text at byte 21."},
      {"{\"Hero\":" + std::string(600, '['), "JSON text nested deeper than 512 levels."},
      {R"({"Hero":{"AssetPath":"not a list"}})",
       "Can't assign a JSON string to the member "
       "'CorvidFramework.Core.AssetBundleMap.AssetMapping.AssetPath'."},
  };
  for (const Case& c : cases) {
    // Cuts the text so that the row with 600 brackets doesn't flood the failure output.
    SCOPED_TRACE(c.persisted.substr(0, 40));
    // The maps are static and the module is created anew in each round, so what the previous row
    // left must go first.
    ResetFramework();
    log.Clear();
    WriteResource("AssetBundleMap.json", kBuiltInMap);
    WriteResource("ResourceMap.json", "{}");
    WritePersisted("AssetBundleMap.json", c.persisted);
    ModuleCenter::CreateModule<AssetManager>();
    EXPECT_EQ(BundleNames(), std::vector<std::string>{"Icon"});
    // One message per failed file, naming the path and the parser's reason; the fallback itself
    // logs nothing.
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"AssetBundleMap读取失败，改用内置的AssetBundleMap：" +
                                       PersistedPath() + " " + c.reason});
  }
}

TEST_F(AssetMapFilesTest, MissingOrBrokenBuiltInMapsLeaveEmptyMaps) {
  // The bundle map is not written at all, and this text stops after 9 bytes, which is why the
  // message below names byte 10.
  WriteResource("ResourceMap.json", R"({"Intro":)");
  ModuleCenter::CreateModule<AssetManager>();
  EXPECT_TRUE(AssetBundleMap::Mappings().empty());
  EXPECT_TRUE(ResourceMap::Mappings().empty());
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{
                "内置资源映射读取失败，使用空映射：AssetBundleMap 找不到文本资源",
                "内置资源映射读取失败，使用空映射：ResourceMap Invalid JSON text at byte 10.",
            }));
}

}  // namespace
