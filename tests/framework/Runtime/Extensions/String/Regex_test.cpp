/*
 * Checks replacement templates, options and the errors for bad patterns. Each Regex is built from
 * a pattern and optional flags, then applied to UTF-8 text. A malformed pattern already fails in
 * the constructor, so a faulty Regex never gets as far as matching.
 */
#include "framework/Runtime/Extensions/String/Regex.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using CorvidFramework::Regex;
using CorvidFramework::RegexOptions;
using CorvidFramework::test::ThrowsExactly;

TEST(RegexTest, ReplacementSyntax) {
  struct Case {
    const char* pattern;
    const char* input;
    const char* replacement;
    const char* output;
  };
  // In "[$+]" the last group is the optional (b), which took no part, so it yields nothing. For
  // "a*" on "baaac" the matches are empty at 0, "aaa" at 1, then empty at 4 and at 5, which gives
  // "-b--c-".
  const Case cases[] = {
      {"(\\d+)-(\\d+)", "10-20", "$2-$1", "20-10"},
      {"(?<a>x)(?<b>y)", "xy", "${b}${a}", "yx"},
      {"(x)", "x", "${1}1", "x1"},
      {"b", "abc", "[$&|$0]", "a[b|b]c"},
      {"b", "abc", "[$`|$']", "a[a|c]c"},
      {"b", "abc", "[$_]", "a[abc]c"},
      {"(a)(b)?", "ac", "[$+]", "[]c"},
      {"b", "abc", "$$", "a$c"},
      {"(b)", "abc", "$2$", "a$2$c"},  // no group 2: written as it stands
      {"(b)", "abc", "${nope}", "a${nope}c"},
      {"(b)", "abc", "$x", "a$xc"},
      {"(b)", "abc", "$12", "a$12c"},  // all the digits name the group
      {"x*", "ab", "-", "-a-b-"},      // empty matches, one character apart
      {"a*", "baaac", "-", "-b--c-"},
      {"é", "café é", "e", "cafe e"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Regex(c.pattern).Replace(c.input, c.replacement), c.output)
        << c.pattern << " on " << c.input;
  }
}

TEST(RegexTest, OptionsAndMatching) {
  EXPECT_TRUE(Regex("HELLO", RegexOptions::IgnoreCase).IsMatch("say hello"));
  EXPECT_FALSE(Regex("HELLO").IsMatch("say hello"));
  // With Multiline, ^ also matches after a line break, so both x are replaced.
  EXPECT_EQ(Regex("^x", RegexOptions::Multiline).Replace("x\nx", "y"), "y\ny");
  // Singleline lets the dot match a line break.
  EXPECT_EQ(Regex("a.b", RegexOptions::Singleline).Replace("a\nb", "-"), "-");
  EXPECT_TRUE(Regex("\\w+").IsMatch("中文"));
  EXPECT_EQ(Regex("[0-9]").ToString(), "[0-9]");
}

TEST(RegexTest, MalformedPatternsAreArgumentErrors) {
  // The offset is 3, the length of the pattern, because the class is still open when the pattern
  // ends.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [] { Regex("a[b"); },
      "Invalid pattern 'a[b' at offset 3. missing terminating ] for character class."));
  EXPECT_THROW(Regex("(?<x"), alder::ArgumentException);
}

}  // namespace
