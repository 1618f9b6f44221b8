/*
 * Parses JSON project settings over built-in defaults and checks the values that come out, the
 * name lookups that depend on them and the message for each malformed input. Parsing returns a
 * separate value, and the static lookups on layers and sorting layers see it only after SetCurrent
 * installs it. That current value is shared by the whole process, so the fixture resets it after
 * each test.
 */
#include "engine/core/settings/project_settings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/base/exceptions.hpp"

namespace alder {
namespace {

// Passes a view of the string's bytes with an explicit size, so no terminator is relied on.
ProjectSettings ParseText(const std::string& text) {
  return ProjectSettings::Parse({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

class ProjectSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { ProjectSettings::ResetCurrent(); }
};

TEST_F(ProjectSettingsTest, DefaultsCarryTheBuiltInLayersAxesAndPhysics) {
  const ProjectSettings& s = ProjectSettings::Current();
  EXPECT_EQ(s.sortingLayers, std::vector<std::string>{"Default"});
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_TRUE(s.LayersCollide(0, 31));
  EXPECT_FLOAT_EQ(s.physics2D.gravity.y, -9.81f);
  ASSERT_EQ(s.axes.size(), 2u);
  EXPECT_EQ(s.axes[0].name, "Horizontal");
  EXPECT_EQ(s.axes[0].altPositiveButton, "d");
  EXPECT_EQ(s.axes[1].negativeButton, "down");
  EXPECT_FLOAT_EQ(s.axes[1].dead, 0.001f);
}

TEST_F(ProjectSettingsTest, ReadsEverySectionAndKeepsDefaultsForKeysLeftOut) {
  auto s = ParseText(R"({
    "sortingLayers": ["Back", "Default", "Front"],
    "layers": {"9": "Player", "10": "Item"},
    "physics2D": {"gravity": {"y": -20}, "queriesHitTriggers": false,
                  "ignoreCollisions": [["Player", "Item"], ["Item", "Item"]]},
    "axes": [{"name": "Jump", "positiveButton": "space", "snap": false}]
  })");
  // Lists and maps merge differently: the three sorting layers replace the default list, while
  // naming layers 9 and 10 leaves layer 0 as "Default".
  EXPECT_EQ(s.sortingLayers.size(), 3u);
  EXPECT_EQ(s.layers[0], "Default");
  EXPECT_EQ(s.layers[9], "Player");
  EXPECT_FALSE(s.LayersCollide(9, 10));
  // One listed pair switches collision off in both directions. Player still collides with itself,
  // because only Item is paired with itself.
  EXPECT_FALSE(s.LayersCollide(10, 9));
  EXPECT_FALSE(s.LayersCollide(10, 10));
  EXPECT_TRUE(s.LayersCollide(9, 9));
  // Defaults are kept key by key even inside a nested object: the file gives only gravity's y, so
  // x stays 0.
  EXPECT_FLOAT_EQ(s.physics2D.gravity.x, 0.0f);
  EXPECT_FLOAT_EQ(s.physics2D.gravity.y, -20.0f);
  EXPECT_FALSE(s.physics2D.queriesHitTriggers);
  EXPECT_TRUE(s.physics2D.queriesStartInColliders);
  ASSERT_EQ(s.axes.size(), 1u);
  EXPECT_EQ(s.axes[0].positiveButton, "space");
  EXPECT_FALSE(s.axes[0].snap);
  EXPECT_FLOAT_EQ(s.axes[0].sensitivity, 3.0f);

  // From here the lookups read the installed settings. A sorting layer's ID is its place in the
  // list: Back 0, Default 1, Front 2.
  ProjectSettings::SetCurrent(s);
  EXPECT_EQ(SortingLayer::NameToID("Front"), 2);
  EXPECT_EQ(SortingLayer::NameToID("Missing"), 1);  // unknown names fall back to Default
  EXPECT_EQ(SortingLayer::IDToName(0), "Back");
  EXPECT_EQ(SortingLayer::IDToName(7), "");
  // An unknown name adds no bit, so "Nope" leaves bits 9 and 10, which is 512 + 1024 = 1536.
  EXPECT_EQ(LayerMask::GetMask({"Player", "Item", "Nope"}), (1 << 9) | (1 << 10));
  EXPECT_EQ(LayerMask::LayerToName(32), "");
}

TEST_F(ProjectSettingsTest, RefusesMalformedFilesNamingTheFault) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Some cases fail only against other rules or values: "UI" on layer 8 clashes with the built-in
  // layer 5, and 1e300 is a valid JSON number but far above the largest float, about 3.4e38.
  const Case cases[] = {
      {"[1]", "project settings: the file must hold one JSON object"},
      {"{", "project settings: not valid JSON"},
      {R"({"sortingLayers": ["Back"]})",
       "project settings: \"sortingLayers\" must list \"Default\""},
      {R"({"sortingLayers": ["Default", "Default"]})",
       "project settings: sorting layer \"Default\" is listed twice"},
      {R"({"layers": {"32": "Far"}})", "project settings: layer number \"32\" is not 0 to 31"},
      {R"({"layers": {"-1": "Neg"}})", "project settings: layer number \"-1\" is not 0 to 31"},
      {R"({"layers": {"8": "UI"}})", "project settings: layer name \"UI\" is used twice"},
      {R"({"physics2D": {"ignoreCollisions": [["Default", "Ghost"]]}})",
       "project settings: physics2D: no layer is named \"Ghost\""},
      {R"({"physics2D": {"gravity": {"y": "down"}}})",
       "project settings: physics2D.gravity: \"y\" has the wrong type"},
      {R"({"physics2D": {"gravity": {"y": 1e300}}})",
       "project settings: physics2D.gravity: \"y\" is out of range"},
      {R"({"axes": [{"positiveButton": "d"}]})", "project settings: an axis has no \"name\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      ParseText(c.json);
      ADD_FAILURE() << "accepted";
    } catch (const FormatException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(ProjectSettingsTest, TheShippedProjectFileParses) {
  auto s = ProjectSettings::LoadFile(ALDER_SOURCE_DIR "/content/project.json");
  EXPECT_GE(s.sortingLayers.size(), 2u);
  EXPECT_EQ(s.axes.size(), 2u);
  // A file that can't be opened raises IOException, unlike bad content, which raises
  // FormatException.
  EXPECT_THROW(ProjectSettings::LoadFile("/nonexistent/project.json"), IOException);
}

}  // namespace
}  // namespace alder
