/*
 * Trims and compares header text, reads status codes and encodes form bodies. The functions keep
 * no state; the trimmed result is a view into the caller's text, so that text must outlive it.
 */
#include "engine/web/web_header_text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace alder::web_detail {

std::string_view TrimHeaderText(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  // Text of nothing but spaces ends here, so the search for the last character below always finds
  // one.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

bool HeaderNameEquals(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, which a plain char above
           // 0x7F can be.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

long ParseStatusCode(std::string_view statusLine) {
  const std::size_t space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  const std::string_view rest = statusLine.substr(space + 1);
  long code = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
  // The number must take up exactly three characters, so "HTTP/1.1 20 OK" and "HTTP/1.1 2000" both
  // give 0.
  return ec == std::errc() && end - rest.data() == 3 ? code : 0;
}

namespace {

// The form serializer of HTML: letters, digits and "*-._" stay, a space becomes '+', every
// other byte is percent-encoded.
void AppendFormEncoded(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum || c == '*' || c == '-' || c == '.' || c == '_') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      // High half first: '&' is 0x26 and becomes "%26".
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
}

}  // namespace

std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    // Even a pair with an empty name and value writes '=', so the body is empty only before the
    // first pair.
    if (!body.empty()) body += '&';
    AppendFormEncoded(body, name);
    body += '=';
    AppendFormEncoded(body, value);
  }
  return body;
}

}  // namespace alder::web_detail
