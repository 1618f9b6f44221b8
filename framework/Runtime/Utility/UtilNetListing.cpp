// The links of directory-listing pages, and the reachability test.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/Internal/HttpGet.hpp"
#include "framework/Runtime/Utility/UtilNet.hpp"

namespace CorvidFramework::Util {

namespace {

// An anchor's opening tag and its double-quoted href, wherever the attribute stands in the tag.
// The closing tag is not needed: the link is the href, and a line may hold many anchors.
constexpr std::string_view kAnchorPattern = R"re(<a\s(?:[^>]*?\s)?href\s*=\s*"(?<href>[^"]*)")re";

// Compiles the pattern on the first call and shares the result for the rest of the process; it is
// never freed. The static's initialisation is thread-safe, and if it throws, the next call tries
// again.
const pcre2_code* AnchorExpression() {
  static const pcre2_code* const expression = [] {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kAnchorPattern.data()), kAnchorPattern.size(),
                      PCRE2_CASELESS, &error, &errorOffset, nullptr);
    if (!compiled)
      throw alder::InvalidOperationException("The listing link expression does not compile.");
    return compiled;
  }();
  return expression;
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const noexcept { pcre2_match_data_free(data); }
};

// Writes one to four bytes by the size of the code point: 0xE9 becomes 0xC3 0xA9. It checks
// nothing itself, so surrogates and values above 0x10FFFF must be turned away before the call.
void AppendUtf8(std::string& out, unsigned long codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The character a reference stands for, or nothing for one that is not understood (kept as
// written, as browsers do).
std::optional<std::string> DecodeCharacterReference(std::string_view entity) {
  if (entity == "amp") return "&";
  if (entity == "lt") return "<";
  if (entity == "gt") return ">";
  if (entity == "quot") return "\"";
  if (entity == "apos") return "'";
  if (entity.size() < 2 || entity.front() != '#') return std::nullopt;
  const bool hex = entity[1] == 'x' || entity[1] == 'X';
  const std::string_view digits = entity.substr(hex ? 2 : 1);
  // At most six digits keeps the sum at or below 0xFFFFFF, so it cannot overflow. Leading zeros
  // count too.
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  unsigned long codePoint = 0;
  for (const char c : digits) {
    int value = -1;
    if (c >= '0' && c <= '9')
      value = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      value = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      value = c - 'A' + 10;
    if (value < 0) return std::nullopt;
    // For "#x26" this runs 2, then 2 * 16 + 6 = 38, which is "&".
    codePoint = codePoint * (hex ? 16 : 10) + static_cast<unsigned long>(value);
  }
  if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return std::nullopt;
  std::string text;
  AppendUtf8(text, codePoint);
  return text;
}

// An attribute's value as the browser reads it: "&amp;" is "&".
std::string UnescapeAttribute(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '&') {
      // The nearest ";" may belong to a later reference. In "a&b&amp;c" the first "&" yields
      // "b&amp", which is not understood, so only that "&" is copied and the scan goes on to
      // decode the second, giving "a&b&c".
      const std::size_t end = value.find(';', i + 1);
      if (end != std::string_view::npos) {
        if (std::optional<std::string> decoded =
                DecodeCharacterReference(value.substr(i + 1, end - i - 1))) {
          text += *decoded;
          // The loop's own increment then steps past the ";". Decoded text is not scanned again,
          // so "&amp;lt;" becomes "&lt;" and not "<".
          i = end;
          continue;
        }
      }
    }
    text += value[i];
  }
  return text;
}

// Expects the link already unescaped, since a leading "?" or "#" may itself be written as a
// reference.
bool NamesAnEntry(std::string_view link) {
  if (link.empty() || link.front() == '?' || link.front() == '#') return false;
  return !link.ends_with("../");
}

}  // namespace

void Net::GetUrlFiles(const std::string& html, std::vector<std::string>& files) {
  const pcre2_code* expression = AnchorExpression();
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> match(
      pcre2_match_data_create_from_pattern(expression, nullptr));
  if (!match) throw std::bad_alloc();
  // Looking the group up by name keeps this right if other groups are added to the pattern.
  const std::uint32_t hrefGroup = static_cast<std::uint32_t>(
      pcre2_substring_number_from_name(expression, reinterpret_cast<PCRE2_SPTR>("href")));
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(html.data());
  for (PCRE2_SIZE offset = 0; offset < html.size();) {
    const int matched =
        pcre2_match(expression, subject, html.size(), offset, 0, match.get(), nullptr);
    // Negative covers both no further match and a matching error; either ends the scan and keeps
    // the links found so far.
    if (matched < 0) break;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.get());
    // The vector holds start and end offsets in pairs, one pair per group. The href group is not
    // optional in the pattern, so its pair is set on every match, even for an empty href.
    const std::string_view href(html.data() + ovector[2 * hrefGroup],
                                ovector[2 * hrefGroup + 1] - ovector[2 * hrefGroup]);
    std::string link = UnescapeAttribute(href);
    if (NamesAnEntry(link)) files.push_back(std::move(link));
    // A match is never empty, as it begins with "<a", so the offset moves forward each time and
    // the loop ends.
    offset = ovector[1];
  }
}

// Links come back as the page gives them: unresolved, with repeats kept and other hosts not
// filtered out.
std::vector<std::string> Net::PingUrlRootFiles(const std::string& url) {
  if (url.empty()) throw alder::ArgumentNullException("url", "URL is invalid !");
  std::vector<std::string> names;
  GetUrlFiles(Internal::DownloadText(url).text, names);
  return names;
}

// Only the status matters, so the body is not kept. Other success codes, such as 204, also count
// as false.
bool Net::PingURI(const std::string& url) {
  return Internal::HttpGet(url, {.keepBody = false}).statusCode == 200;
}

}  // namespace CorvidFramework::Util
