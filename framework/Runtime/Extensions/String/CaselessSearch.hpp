#pragma once
// Whether a text holds another, letters compared by Unicode's simple case folding ("STRASSE"
// and "strasse" match, "ß" and "ss" do not), through PCRE2's caseless literal search.
#include <string_view>

namespace CorvidFramework::detail {

bool ContainsIgnoringCase(std::string_view text, std::string_view value);

}  // namespace CorvidFramework::detail
