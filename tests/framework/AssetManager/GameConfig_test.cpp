/*
 * Covers the static game configuration: comparing version strings, the JSON form of a version
 * record, and the stored local version, remote version and remote bundle map. The stored values
 * live for the whole process and are handed out as references, so a change made through an
 * accessor is seen by every later reader. The fixture therefore resets them around each test.
 */
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

namespace {

using CorvidFramework::Core::GameConfig;
using CorvidFramework::Core::GameVersion;
using CorvidFramework::Util::PlainJson;

class GameConfigTest : public ::testing::Test {
 protected:
  // Reset on both sides: before, against values left by other tests in the process, and after, so
  // that this test leaves none.
  void SetUp() override { GameConfig::ResetForTests(); }
  void TearDown() override { GameConfig::ResetForTests(); }
};

TEST_F(GameConfigTest, CompareVersionsReadsEachPartAsANumber) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"1.2", "1.2.0", 0},   {"1.2.0", "1.2", 0}, {"1.10", "1.9", 1},    {"1.9", "1.10", -1},
      {"1.02", "1.2", 0},    {"2", "10", -1},     {"1.2.3", "1.2.3", 0}, {"1.2.4", "1.2.3", 1},
      {" 1 . 2 ", "1.2", 0}, {"1.-1", "1.0", -1}, {"1.0.0.1", "1", 1},   {"+3", "3", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameConfig::CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST_F(GameConfigTest, CompareVersionsRefusesPartsThatAreNoNumbers) {
  // The broken part may be on either side, and an empty part counts as broken, whether in the
  // middle, at the end or as the whole string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1..2", "1.2"}, {"", "1"}, {"1.", "1"}, {"1.a", "1.0"}, {"1.2", "1.2b"}, {"1,2", "1"},
  };
  for (const auto& [a, b] : cases) {
    // Written out instead of using EXPECT_THROW because the message is checked too. The failure is
    // recorded without leaving the loop, so the other pairs still run.
    try {
      GameConfig::CompareVersions(a, b);
      ADD_FAILURE() << "no exception for " << a << " vs " << b;
    } catch (const alder::FormatException& e) {
      EXPECT_EQ(e.Message(), "Input string was not in a correct format.") << a << " vs " << b;
    }
  }
  // Equal leading parts do not hide a broken later one.
  EXPECT_THROW(GameConfig::CompareVersions("1.2.x", "1.2"), alder::FormatException);
  // 2147483648 is one above the largest signed 32-bit value. It is a proper number, so the error
  // is an overflow and not a format error.
  EXPECT_THROW(GameConfig::CompareVersions("1.2147483648", "1.0"), alder::OverflowException);
}

TEST_F(GameConfigTest, VersionRecordJsonKeepsFieldOrderAndNulls) {
  EXPECT_EQ(
      PlainJson::ToJson(GameVersion()),
      R"({"Version":null,"AssetRemoteAddress":null,"EnableHotUpdate":false,"HotUpdateVersion":null,)"
      R"("EnablePackage":false,"SubPackage":null})");

  // HotUpdateVersion is an empty list here, which is written as [] and must not turn into the null
  // of an absent list.
  const GameVersion filled("1.0.2", "http://127.0.0.1/Game", true, std::vector<std::string>{}, true,
                           std::vector<std::string>{"Level2", "Level3"});
  const std::string text = PlainJson::ToJson(filled);
  EXPECT_EQ(
      text,
      R"({"Version":"1.0.2","AssetRemoteAddress":"http://127.0.0.1/Game","EnableHotUpdate":true,)"
      R"("HotUpdateVersion":[],"EnablePackage":true,"SubPackage":["Level2","Level3"]})");
  EXPECT_EQ(PlainJson::ToObject<GameVersion>(text), filled);

  // Keys the text lacks keep what the constructor without arguments gives.
  const auto partial =
      PlainJson::ToObject<GameVersion>(R"({"Version":"2.0","EnablePackage":true})");
  EXPECT_EQ(partial, GameVersion("2.0", std::nullopt, false, std::nullopt, true, std::nullopt));
}

TEST_F(GameConfigTest, HoldersStartEmptyAndAreLiveValues) {
  EXPECT_EQ(GameConfig::LocalGameVersion(), GameVersion());
  EXPECT_EQ(GameConfig::RemoteGameVersion(), GameVersion());
  EXPECT_TRUE(GameConfig::RemoteAssetBundleMap().empty());

  GameConfig::set_LocalGameVersion(GameVersion("1.0.0", "http://a", true, std::nullopt, false,
                                               std::vector<std::string>{"Level2"}));
  // Changes the stored record in place. The list stays present and empty, which is not the same as
  // having no SubPackage.
  GameConfig::LocalGameVersion().SubPackage->clear();
  EXPECT_EQ(GameConfig::LocalGameVersion().SubPackage, std::vector<std::string>{});
  // The entry for hero doesn't exist yet; indexing the stored map adds it, which the reset below
  // has to remove.
  GameConfig::RemoteAssetBundleMap()["hero"].AbName = "hero.ab";

  GameConfig::ResetForTests();
  EXPECT_EQ(GameConfig::LocalGameVersion(), GameVersion());
  EXPECT_TRUE(GameConfig::RemoteAssetBundleMap().empty());
}

}  // namespace
