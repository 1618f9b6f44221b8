#pragma once
// Tests and transforms of texts. Texts are UTF-8; "character" means a code point.
//
// A null text is a null `const std::string*`. The functions that accept one (IsNullOrEmpty,
// RemoveFirstChar, RemoveLastChar and the key-list Contains) have a pointer form; every other
// function takes the text itself, which cannot be null.
//
//   StringExts::Between("a[bc]d", "[", "]", false);      // "bc"
//   StringExts::ToDBC("ＡＢＣ１２３");                      // "ABC123"
//   StringExts::Replace("a1b22", Regex("[0-9]+"), "#");   // "a#b#"
//
// Nothing is logged; errors are the managed ones named below.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "framework/Runtime/Extensions/BaseType/Guid.hpp"
#include "framework/Runtime/Extensions/String/Regex.hpp"
#include "framework/Runtime/Extensions/String/StringComparison.hpp"

namespace CorvidFramework {

class StringExts {
 public:
  StringExts() = delete;

  // Whether `toCheck` occurs in the text under `comp` (see StringComparison.hpp); an empty
  // `toCheck` always does. An undefined rule throws ArgumentException "The string comparison
  // type passed in is currently not supported.".
  static bool Contains(std::string_view text, std::string_view toCheck, StringComparison comp);
  // False for no keys and for a null or empty text; otherwise whether any key occurs in it,
  // ignoring case or ordinally.
  static bool Contains(std::string_view text, const std::vector<std::string>& keys,
                       bool ignoreCase);
  static bool Contains(const std::string* text, const std::vector<std::string>& keys,
                       bool ignoreCase);

  // Whether any character lies in U+4E00 to U+9FBB (the CJK unified ideographs).
  static bool IsContainChinese(std::string_view text);

  static bool IsNullOrEmpty(std::string_view text) noexcept { return text.empty(); }
  static bool IsNullOrEmpty(const std::string* text) noexcept {
    return text == nullptr || text->empty();
  }

  // Base64 (RFC 4648) of the text's UTF-8 bytes, and back; text that is no Base64 throws
  // FormatException.
  static std::string StringToBase64(std::string_view text);
  static std::string Base64ToString(std::string_view text);

  // The part between the last occurrence of `start` and the last occurrence of `end`, with or
  // without the markers themselves. Equal markers throw ArgumentException "Start string can't
  // equals a end string."; a marker that does not occur, or an `end` that does not come after
  // `start`, throws ArgumentOutOfRangeException: "StartIndex cannot be less than zero." for a
  // missing `start`, "Length cannot be less than zero." otherwise.
  static std::string Between(std::string_view text, std::string_view start, std::string_view end,
                             bool inculdeStartAndEnd);

  // Without the first (last) character; an empty text comes back empty, a null one null.
  static std::string RemoveFirstChar(std::string_view text);
  static std::optional<std::string> RemoveFirstChar(const std::string* text);
  static std::string RemoveLastChar(std::string_view text);
  static std::optional<std::string> RemoveLastChar(const std::string* text);

  // The date-time DateTime::TryParse reads, or DateTime::MinValue when it reads none.
  static alder::DateTime ToDateTime(std::string_view text);
  // Guid::Parse: a malformed text throws FormatException.
  static Guid ToGuid(std::string_view text);
  static std::vector<std::uint8_t> ToByteArray(std::string_view text);

  // Every match of `regex` replaced (see Regex.hpp for the replacement syntax).
  static std::string Replace(std::string_view text, const Regex& regex,
                             std::string_view replacement);

  // Full-width forms folded to their ASCII twins: U+3000 to a space, U+FF01 to U+FF5E to "!"
  // to "~"; every other byte stays as it was.
  static std::string ToDBC(std::string_view text);
};

}  // namespace CorvidFramework
