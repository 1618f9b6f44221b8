/*
 * Holds the local version record, the remote version record and the remote bundle map in one
 * static object, and compares dotted version texts. The accessors return references into that
 * object after a main-thread check, and the setters assign in place, so those references outlast a
 * replacement. The comparison uses none of this state: it splits both texts at the points and
 * reads the parts as numbers, pair by pair.
 */
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Extensions/BaseType/NumberParsing.hpp"

namespace CorvidFramework::Core {

namespace {

struct Records {
  GameVersion local;
  GameVersion remote;
  AssetBundleMap::MappingTable remoteMap;
};

Records& State() {
  ALDER_ASSERT_MAIN_THREAD();
  static Records records;
  return records;
}

// Gives one part more than there are points, so the result is never empty: "1..2" yields "1", ""
// and "2", and an empty text yields one empty part. The parts are views into the argument and must
// not outlive its text.
std::vector<std::string_view> SplitAtPoints(std::string_view version) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t point = version.find('.', start);
    if (point == std::string_view::npos) {
      parts.push_back(version.substr(start));
      return parts;
    }
    parts.push_back(version.substr(start, point - start));
    start = point + 1;
  }
}

std::int32_t ReadPart(const std::vector<std::string_view>& parts, std::size_t index) {
  // Lets the shorter version be padded: for "1.2" against "1.2.0" the third part of the first is
  // read as 0, and the two compare equal.
  if (index >= parts.size()) return 0;
  CorvidFramework::Decimal::Int128 value = 0;
  // The parser is given the limits of a 32-bit integer, so a value reported as Ok fits the
  // narrowing cast below.
  switch (CorvidFramework::detail::ParseInteger(parts[index],
                                                std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max(), value)) {
    case CorvidFramework::detail::ParseStatus::Ok:
      return static_cast<std::int32_t>(value);
    case CorvidFramework::detail::ParseStatus::Overflow:
      throw alder::Int32OverflowError();
    case CorvidFramework::detail::ParseStatus::Format:
      break;
  }
  throw alder::BadFormatError();
}

}  // namespace

GameVersion& GameConfig::LocalGameVersion() { return State().local; }
void GameConfig::set_LocalGameVersion(GameVersion version) { State().local = std::move(version); }
GameVersion& GameConfig::RemoteGameVersion() { return State().remote; }
void GameConfig::set_RemoteGameVersion(GameVersion version) { State().remote = std::move(version); }
AssetBundleMap::MappingTable& GameConfig::RemoteAssetBundleMap() { return State().remoteMap; }
void GameConfig::set_RemoteAssetBundleMap(AssetBundleMap::MappingTable mappings) {
  State().remoteMap = std::move(mappings);
}

int GameConfig::CompareVersions(std::string_view version1, std::string_view version2) {
  const std::vector<std::string_view> parts1 = SplitAtPoints(version1);
  const std::vector<std::string_view> parts2 = SplitAtPoints(version2);
  const std::size_t count = std::max(parts1.size(), parts2.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t a = ReadPart(parts1, i);
    const std::int32_t b = ReadPart(parts2, i);
    // The first differing pair decides. "1.10" against "1.9" has equal first parts, then 10
    // against 9 gives 1. Later parts are not read, so a malformed part behind the difference does
    // not throw: "2.x" against "1.0" gives 1.
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// Assigns fresh values into the same object, so references handed out earlier stay valid and show
// the empty records.
void GameConfig::ResetForTests() { State() = Records{}; }
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &GameConfig::ResetForTests);

}  // namespace CorvidFramework::Core
