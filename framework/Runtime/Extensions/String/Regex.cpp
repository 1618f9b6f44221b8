// Compiles a pattern with PCRE2 and runs tests and replacements over UTF-8 text. The constructor
// turns options into PCRE2 flags and keeps the compiled expression, which IsMatch and Replace only
// read. Each call builds its own MatchWalk holding the match data, so no search state is shared
// between calls. Replace steps through the input from match to match, copying the text between
// matches and letting Expand write the replacement with its dollar forms resolved.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "framework/Runtime/Extensions/String/Regex.hpp"

#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"

namespace CorvidFramework {

namespace {

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
    return "error " + std::to_string(code);
  return reinterpret_cast<const char*>(buffer);
}

std::uint32_t CompileOptions(RegexOptions options) {
  const auto has = [options](RegexOptions flag) {
    return (static_cast<unsigned>(options) & static_cast<unsigned>(flag)) != 0;
  };
  // Broken UTF-8 in an input never matches instead of failing the search.
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_DUPNAMES | PCRE2_MATCH_INVALID_UTF;
  if (has(RegexOptions::IgnoreCase)) flags |= PCRE2_CASELESS;
  if (has(RegexOptions::Multiline)) flags |= PCRE2_MULTILINE;
  if (has(RegexOptions::Singleline)) flags |= PCRE2_DOTALL;
  if (has(RegexOptions::IgnorePatternWhitespace)) flags |= PCRE2_EXTENDED;
  return flags;
}

// Steps over one character, judged by its lead byte: 0xC3 gives 2, 0xE4 gives 3. A stray
// continuation byte counts as 1, and a sequence cut off by the end of the text is clamped to what
// is left. `at` must be less than the size of the text.
std::size_t CodePointLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::min(length, text.size() - at);
}

// The matches of one expression over one input, in order.
class MatchWalk {
 public:
  // Sizes the match data from the pattern, so each group has an offset pair. The walk owns that
  // data but only borrows the code and the input, which must outlive it.
  MatchWalk(const pcre2_code* code, std::string_view input)
      : _code(code),
        _input(input),
        _data(pcre2_match_data_create_from_pattern(code, nullptr), &pcre2_match_data_free) {
    if (!_data) throw std::bad_alloc();
  }

  // The next match at or after `start`; false when there is none.
  bool Find(std::size_t start) {
    const int result = pcre2_match(_code, reinterpret_cast<PCRE2_SPTR>(_input.data()),
                                   _input.size(), start, 0, _data.get(), nullptr);
    if (result == PCRE2_ERROR_NOMATCH) return false;
    // Any other negative result, such as an exceeded match limit, is an error rather than a
    // missing match.
    if (result < 0) throw alder::ArgumentException(ErrorText(result), "input");
    _offsets = pcre2_get_ovector_pointer(_data.get());
    _pairs = pcre2_get_ovector_count(_data.get());
    return true;
  }

  // Begin, End and Group are valid only after Find has returned true; before that the offsets
  // pointer is null. The next Find overwrites them.
  std::size_t Begin() const { return _offsets[0]; }
  std::size_t End() const { return _offsets[1]; }
  // The text of group `number`; nothing when the group took no part in the match.
  std::optional<std::string_view> Group(std::uint32_t number) const {
    // Group n occupies offsets 2n and 2n+1, with pair 0 for the whole match. A group on an untaken
    // branch, such as the second in "(a)|(b)" matching "a", is unset.
    if (number >= _pairs || _offsets[2 * number] == PCRE2_UNSET) return std::nullopt;
    return _input.substr(_offsets[2 * number], _offsets[2 * number + 1] - _offsets[2 * number]);
  }

 private:
  const pcre2_code* _code;
  std::string_view _input;
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> _data;
  PCRE2_SIZE* _offsets = nullptr;
  std::uint32_t _pairs = 0;
};

std::uint32_t CaptureCount(const pcre2_code* code) {
  std::uint32_t count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
  return count;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends the replacement with its $ substitutions for the current match.
void Expand(std::string& out, std::string_view replacement, const MatchWalk& match,
            std::string_view input, const pcre2_code* code) {
  const std::uint32_t groups = CaptureCount(code);
  const auto appendGroup = [&](std::uint32_t number) {
    // A group that took no part in the match adds nothing, though its reference is still consumed.
    if (const auto text = match.Group(number)) out += *text;
  };
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    // A dollar at the very end has nothing to refer to and is copied, which also makes reading i +
    // 1 below valid.
    if (c != '$' || i + 1 == replacement.size()) {
      out += c;
      continue;
    }
    const char next = replacement[i + 1];
    if (IsDigit(next)) {
      std::size_t end = i + 1;
      std::uint64_t number = 0;
      while (end < replacement.size() && IsDigit(replacement[end])) {
        // Further digits are consumed but no longer added once the number reaches 1000000, so it
        // stays below ten million and cannot overflow.
        if (number < 1000000) number = number * 10 + static_cast<unsigned>(replacement[end] - '0');
        ++end;
      }
      // With three groups "$12" is not read as group 1 followed by "2": 12 exceeds 3, so the
      // dollar is written here and later rounds copy the digits.
      if (number <= groups) {
        appendGroup(static_cast<std::uint32_t>(number));
        i = end - 1;
      } else {
        out += c;  // not a group: the dollar and the digits stay as written
      }
    } else if (next == '{') {
      const std::size_t close = replacement.find('}', i + 2);
      const std::string name = close == std::string_view::npos
                                   ? std::string()
                                   : std::string(replacement.substr(i + 2, close - i - 2));
      // Stays negative unless the braces name a group; then only the dollar is written and the
      // rest, from the brace on, is copied as plain text. A missing "}" leaves the name empty and
      // ends the same way.
      int number = -1;
      if (!name.empty() && std::all_of(name.begin(), name.end(), IsDigit)) {
        // At most six digits are converted, which keeps the value within an int.
        if (name.size() < 7 && std::stoul(name) <= groups)
          number = static_cast<int>(std::stoul(name));
      } else if (!name.empty()) {
        number = pcre2_substring_number_from_name(code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
      }
      if (number >= 0) {
        appendGroup(static_cast<std::uint32_t>(number));
        i = close;
      } else {
        out += c;
      }
    } else if (next == '$') {
      out += '$';
      ++i;
    } else if (next == '&') {
      appendGroup(0);
      ++i;
    } else if (next == '`') {
      out += input.substr(0, match.Begin());
      ++i;
    } else if (next == '\'') {
      out += input.substr(match.End());
      ++i;
    } else if (next == '+') {
      // The highest-numbered group, even if it did not take part; without groups this is number 0,
      // the whole match.
      appendGroup(groups);
      ++i;
    } else if (next == '_') {
      out += input;
      ++i;
    } else {
      out += c;
    }
  }
}

}  // namespace

Regex::Regex(std::string_view pattern, RegexOptions options) : _pattern(pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Compiles the stored copy, so the pattern may contain null bytes and the caller's view need not
  // outlive the constructor.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(_pattern.data()), _pattern.size(),
                                   CompileOptions(options), &error, &offset, nullptr);
  if (!code) {
    throw alder::ArgumentException(
        alder::Format("Invalid pattern '{0}' at offset {1}. {2}.", _pattern,
                      static_cast<std::uint64_t>(offset), ErrorText(error)),
        "pattern");
  }
  // Copies of a Regex share this one compiled expression, freed with the last of them.
  _code = std::shared_ptr<pcre2_code>(code, &pcre2_code_free);
}

bool Regex::IsMatch(std::string_view input) const {
  MatchWalk match(_code.get(), input);
  return match.Find(0);
}

std::string Regex::Replace(std::string_view input, std::string_view replacement) const {
  MatchWalk match(_code.get(), input);
  std::string out;
  out.reserve(input.size());
  // `copied` marks the end of the input already written out, `start` where the next search begins.
  // They differ after an empty match, so the skipped character is still copied as ordinary text.
  std::size_t copied = 0;
  std::size_t start = 0;
  // Equality is allowed so that an empty match at the end of the input is found: "x*" over "ab"
  // matches at 0, 1 and 2. The whole input is passed each time, so look-behinds can see text
  // before `start`.
  while (start <= input.size() && match.Find(start)) {
    out += input.substr(copied, match.Begin() - copied);
    Expand(out, replacement, match, input, _code.get());
    copied = match.End();
    if (match.End() > match.Begin()) {
      start = match.End();
    } else if (match.End() < input.size()) {
      // Searching again from the same place would find the same empty match forever; moving by a
      // whole character keeps the offset off the middle of a UTF-8 sequence.
      start = match.End() + CodePointLength(input, match.End());
    } else {
      break;
    }
  }
  out += input.substr(copied);
  return out;
}

}  // namespace CorvidFramework
