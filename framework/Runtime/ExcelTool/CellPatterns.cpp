/*
 * Splits the text of a table cell into elements or bracketed groups with two fixed PCRE2 patterns.
 * Each public function compiles its pattern on first use and passes it to AllMatches, which
 * collects the matches from left to right. The results are views into the caller's text, so that
 * text must outlive them.
 */
#include "framework/Runtime/ExcelTool/CellPatterns.hpp"

// Must precede the include: pcre2.h maps its generic names to the 8-bit functions by this value.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Core::detail {

namespace {

// The quoted form is tried first, so a comma inside quotes does not split: a,"b,c",d gives a,
// "b,c" and d, quotes kept. Empty elements vanish: a,,b gives two.
constexpr std::string_view kElementPattern = R"((?:"(?:[^"]|"")*"|[^,]+))";
// Takes innermost groups only: [[1],[2]] gives [1] and [2]. A bracket inside double quotes does
// not end a group, so ["a]"] stays whole.
constexpr std::string_view kGroupPattern = R"(\[[^\[\]\"]*(?:(?:"[^"]*"|'[^']*')[^\[\]\"]*)*\])";

struct CodeDeleter {
  void operator()(pcre2_code* code) const noexcept { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const noexcept { pcre2_match_data_free(data); }
};

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  pcre2_get_error_message(code, buffer, sizeof buffer);
  return reinterpret_cast<const char*>(buffer);
}

std::unique_ptr<pcre2_code, CodeDeleter> Compile(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Without the UTF option matching goes byte by byte; the delimiters are ASCII, so a multi-byte
  // UTF-8 character is not cut.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0,
                                   &error, &offset, nullptr);
  if (!code) throw alder::ArgumentException("Invalid cell pattern: " + ErrorText(error));
  return std::unique_ptr<pcre2_code, CodeDeleter>(code);
}

std::vector<std::string_view> AllMatches(const pcre2_code* code, std::string_view text) {
  std::vector<std::string_view> matches;
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(code, nullptr));
  const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  PCRE2_SIZE offset = 0;
  while (offset <= text.size()) {
    const int result = pcre2_match(code, subject, text.size(), offset, 0, data.get(), nullptr);
    if (result == PCRE2_ERROR_NOMATCH) break;
    // A runaway match (the engine's match limit) is an error of the text, not an empty result.
    if (result < 0) throw alder::FormatException("Cell text cannot be split: " + ErrorText(result));
    // The first pair holds the start and end of the whole match. For 12,34 the element pattern
    // yields 0 to 2, then 3 to 5, and the search from 5 finds nothing.
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    matches.push_back(text.substr(ovector[0], ovector[1] - ovector[0]));
    // Neither pattern matches the empty text, so every match moves the search on.
    offset = ovector[1] > ovector[0] ? ovector[1] : ovector[0] + 1;
  }
  return matches;
}

}  // namespace

std::vector<std::string_view> ArrayElements(std::string_view text) {
  // Compiled once, with initialisation guarded by the language; if compiling throws, the next call
  // tries again.
  static const auto code = Compile(kElementPattern);
  return AllMatches(code.get(), text);
}

std::vector<std::string_view> ArrayGroups(std::string_view text) {
  // Text between groups is skipped, so input without a complete group gives an empty vector.
  static const auto code = Compile(kGroupPattern);
  return AllMatches(code.get(), text);
}

}  // namespace CorvidFramework::Core::detail
