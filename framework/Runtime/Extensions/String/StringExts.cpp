/*
 * Searches UTF-8 text for substrings, for ideographs and for the part between two markers. Both
 * kinds of Contains end in Occurs, which picks a byte search or the caseless PCRE2 one. Between
 * works on byte offsets and checks them before cutting. The functions keep no state, so they can
 * be called in any order.
 */
#include "framework/Runtime/Extensions/String/StringExts.hpp"

#include <algorithm>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "framework/Runtime/Extensions/String/CaselessSearch.hpp"
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework {

namespace {

bool Occurs(std::string_view text, std::string_view value, bool ignoreCase) {
  return ignoreCase ? detail::ContainsIgnoringCase(text, value)
                    : text.find(value) != std::string_view::npos;
}

}  // namespace

bool StringExts::Contains(std::string_view text, std::string_view toCheck, StringComparison comp) {
  const int rule = static_cast<int>(comp);
  // A value cast from outside the enum is refused here, before the parity test below could read it
  // as a rule.
  if (rule < static_cast<int>(StringComparison::CurrentCulture) ||
      rule > static_cast<int>(StringComparison::OrdinalIgnoreCase)) {
    throw alder::ArgumentException(
        "The string comparison type passed in is currently not supported.", "comparisonType");
  }
  // The ignore-case rules are the odd ones.
  return Occurs(text, toCheck, rule % 2 == 1);
}

bool StringExts::Contains(std::string_view text, const std::vector<std::string>& keys,
                          bool ignoreCase) {
  if (keys.empty() || text.empty()) return false;
  // Stops at the first key found. An empty key occurs in every text that gets this far.
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& key) { return Occurs(text, key, ignoreCase); });
}

bool StringExts::Contains(const std::string* text, const std::vector<std::string>& keys,
                          bool ignoreCase) {
  return text != nullptr && Contains(std::string_view(*text), keys, ignoreCase);
}

bool StringExts::IsContainChinese(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    // The loop has no step of its own: this call moves `position` past the character it decodes.
    const char32_t c = Util::detail::NextCodePoint(text, position);
    if (c >= U'\u4E00' && c <= U'\u9FBB') return true;
  }
  return false;
}

std::string StringExts::Between(std::string_view text, std::string_view start, std::string_view end,
                                bool inculdeStartAndEnd) {
  // Also rejects two empty markers.
  if (start == end) throw alder::ArgumentException("Start string can't equals a end string.");
  const std::size_t startAt = text.rfind(start);
  const std::size_t endAt = text.rfind(end);
  // Checked before any arithmetic: a missing marker must not turn into a "found" offset.
  if (startAt == std::string_view::npos) {
    throw alder::ArgumentOutOfRangeException("startIndex", "StartIndex cannot be less than zero.");
  }
  // For "a[bc]d" the markers are at 1 and 4. Without them the cut starts at 2 and takes 2 bytes,
  // "bc"; with them it starts at 1 and takes 4, "[bc]".
  const std::size_t from = inculdeStartAndEnd ? startAt : startAt + start.size();
  // Both searches take the last occurrence, so "[a]b[" fails: the last "[" is at 4 and "]" at 2.
  // Adjacent markers, as in "[]", pass and give an empty string.
  if (endAt == std::string_view::npos || endAt < from) {
    throw alder::NegativeLengthError();
  }
  return std::string(inculdeStartAndEnd ? text.substr(from, endAt + end.size() - from)
                                        : text.substr(from, endAt - from));
}

}  // namespace CorvidFramework
