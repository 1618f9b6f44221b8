/*
 * Pins the JSON form of the two asset maps without starting any module. PlainJson writes and reads
 * the mapping tables directly, and the tests compare exact text in one direction and field values
 * in the other. The distinction that matters throughout is between a member that is absent and one
 * that is present but empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

namespace {

using CorvidFramework::Core::AssetBundleMap;
using CorvidFramework::Core::ResourceMap;
using CorvidFramework::Util::PlainJson;
using Mapping = AssetBundleMap::AssetMapping;

// Optional members without a value are still written, as null, so each entry has the same seven
// keys in the same order.
TEST(AssetMapJson, BundleMapWritesMembersInOrderAndAbsentFieldsAsNull) {
  // Hero is listed first but Empty is written first: the table orders its keys, which keeps the
  // text stable whatever the insertion order.
  const AssetBundleMap::MappingTable map{
      {"Hero", Mapping("chars/hero.ab", std::vector<std::string>{"assets/chars/hero.template.json"},
                       "1.0.1", "2048", "0123456789abcdef0123456789abcdef", std::nullopt, "1")},
      {"Empty", Mapping()},
  };
  const std::string text = PlainJson::ToJson(map);
  EXPECT_EQ(
      text,
      R"({"Empty":{"AbName":null,"AssetPath":null,"Version":null,"Size":null,"MD5":null,"Package":null,)"
      R"("Updated":null},"Hero":{"AbName":"chars/hero.ab","AssetPath":["assets/chars/hero.template.json"],)"
      R"("Version":"1.0.1","Size":"2048","MD5":"0123456789abcdef0123456789abcdef","Package":null,"Updated":"1"}})");
  // Reading the text back must give an equal table, so null has to return as an absent value and
  // not as an empty string.
  EXPECT_EQ(PlainJson::ToObject<AssetBundleMap::MappingTable>(text), map);
}

TEST(AssetMapJson, BundleMapReadsMissingMembersAsAbsentAndKeepsLetterCase) {
  const auto map = PlainJson::ToObject<AssetBundleMap::MappingTable>(
      R"({"icon":{"AbName":"ui.ab","AssetPath":["assets/ui/icon.png"]},)"
      R"("Icon":{"AbName":"ui2.ab","AssetPath":["assets/ui/Icon.png"],"Package":null,"Updated":""}})");
  // An assertion, because the at() calls below would throw if the two keys had been merged into
  // one.
  ASSERT_EQ(map.size(), 2u);
  const Mapping& lower = map.at("icon");
  EXPECT_EQ(lower.AbName, "ui.ab");
  EXPECT_FALSE(lower.Version.has_value());
  EXPECT_FALSE(lower.Package.has_value());
  EXPECT_FALSE(lower.Updated.has_value());
  const Mapping& upper = map.at("Icon");
  EXPECT_EQ(upper.AbName, "ui2.ab");
  // The text holds an empty string here, so the value is present; an absent one would not compare
  // equal to "". For the lower-case entry, which lacks the key, the same member is absent.
  EXPECT_EQ(upper.Updated, "");
}

// Unlike the bundle map, each value is a plain string, and writing the table gives back the very
// text it was read from.
TEST(AssetMapJson, ResourceMapIsNameToPath) {
  const auto map = PlainJson::ToObject<ResourceMap::MappingTable>(
      R"({"GameIcon":"UI/Icon","Intro":"Story/Intro"})");
  EXPECT_EQ(map, (ResourceMap::MappingTable{{"GameIcon", "UI/Icon"}, {"Intro", "Story/Intro"}}));
  EXPECT_EQ(PlainJson::ToJson(map), R"({"GameIcon":"UI/Icon","Intro":"Story/Intro"})");
}

}  // namespace
