#pragma once
// A compiled regular expression (PCRE2, UTF-8, Unicode character classes), with the managed
// language's pattern features that matter here (named groups "(?<name>...)", look-arounds,
// lazy quantifiers) and its replacement syntax:
//
//   $1 $12   group by number (all the digits; not a group: written as they stand)
//   ${name}  group by name or number
//   $& $0    the whole match;  $` the text before it;  $' the text after it
//   $+       the last group;   $_ the whole input;     $$ a dollar sign
//
//   Regex digits("(?<n>[0-9]+)");
//   digits.Replace("a1b22", "<${n}>");   // "a<1>b<22>"
//
// An empty match is replaced too, and the search goes on one character later, as managed:
// Regex("x*").Replace("ab", "-") gives "-a-b-". A compiled expression is immutable and may be
// used from several threads at once.
#include <memory>
#include <string>
#include <string_view>

struct pcre2_real_code_8;

namespace CorvidFramework {

enum class RegexOptions : unsigned {
  None = 0,
  IgnoreCase = 1,
  Multiline = 2,    // ^ and $ at every line
  Singleline = 16,  // . matches a line break too
  IgnorePatternWhitespace = 32,
};
constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
  return static_cast<RegexOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

class Regex {
 public:
  // A malformed pattern throws ArgumentException "Invalid pattern '{pattern}' at offset
  // {offset}. {reason}" (the reason as PCRE2 words it).
  explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);

  const std::string& ToString() const noexcept { return _pattern; }

  bool IsMatch(std::string_view input) const;
  // Every match replaced by the expanded replacement.
  std::string Replace(std::string_view input, std::string_view replacement) const;

 private:
  std::string _pattern;
  std::shared_ptr<pcre2_real_code_8> _code;
};

}  // namespace CorvidFramework
