#pragma once
// Internal to alder_web: small text helpers for HTTP header lines and form bodies.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace alder::web_detail {

// Without surrounding spaces, tabs and line ends.
std::string_view TrimHeaderText(std::string_view text);
// Header names compare without regard to letter case.
bool HeaderNameEquals(std::string_view a, std::string_view b);
// The code of a status line ("HTTP/1.1 404 Not Found" -> 404); 0 when there is none.
long ParseStatusCode(std::string_view statusLine);
// application/x-www-form-urlencoded: name=value pairs joined by '&'.
std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace alder::web_detail
