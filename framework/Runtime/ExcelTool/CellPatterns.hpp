#pragma once
// The two patterns that split array cells into their elements, compiled once. Matching is
// byte-wise: the pattern's special characters are all ASCII, which UTF-8 text never hides inside
// a multi-byte character, so the result is the same as matching code points and invalid UTF-8
// cannot make a match fail.
#include <string_view>
#include <vector>

namespace CorvidFramework::Core::detail {

// Elements of a one-dimensional array: quoted runs ("" stands for a quote) or runs without commas.
std::vector<std::string_view> ArrayElements(std::string_view text);
// Bracketed groups of a two-dimensional array; brackets may stand only inside quoted texts.
std::vector<std::string_view> ArrayGroups(std::string_view text);

}  // namespace CorvidFramework::Core::detail
