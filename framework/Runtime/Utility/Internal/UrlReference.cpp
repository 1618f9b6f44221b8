/*
 * Splits absolute URLs into parts and resolves links against a base URL, with libcurl's URL
 * handles doing the parsing. Each public function makes its own handle, loads a URL into it and
 * reads the results back through Part, so no state outlives a call. Failure at any required step
 * comes back as an empty optional. Links pass through EncodeUnsafeBytes before libcurl sees them,
 * while the URL given to ParseAbsoluteUrl and the base URL go in as written.
 */
#include "framework/Runtime/Utility/Internal/UrlReference.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace CorvidFramework::Util::Internal {

namespace {

struct UrlHandleDeleter {
  void operator()(CURLU* handle) const noexcept { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// Strings from curl_url_get are allocated by libcurl and must go back through curl_free, not
// delete or free.
struct CurlTextDeleter {
  void operator()(char* text) const noexcept { curl_free(text); }
};

// Any scheme is taken apart; the callers decide which ones they speak.
constexpr unsigned int kParseFlags = CURLU_NON_SUPPORT_SCHEME;

std::optional<std::string> Part(CURLU* handle, CURLUPart part, unsigned int flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(handle, part, &raw, flags) != CURLUE_OK) return std::nullopt;
  // Owned before the copy is made, so the libcurl string is released even if building the
  // std::string throws.
  std::unique_ptr<char, CurlTextDeleter> text(raw);
  return std::string(raw);
}

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// '%' is not in the set, so "a%20b" stays as it is instead of becoming "a%2520b"; '?', '#' and '/'
// also pass, so they still delimit the parts.
bool NeedsEncoding(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
         c == '`' || c == '{' || c == '|' || c == '}';
}

std::string EncodeUnsafeBytes(std::string_view reference) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(reference.size());
  for (const char c : reference) {
    const auto byte = static_cast<unsigned char>(c);
    if (NeedsEncoding(byte)) {
      encoded += '%';
      // High half first, then low: a blank (0x20) becomes "%20", and the UTF-8 pair C3 A9 becomes
      // "%C3%A9".
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

}  // namespace

std::optional<UrlParts> ParseAbsoluteUrl(const std::string& url) {
  UrlHandle handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), kParseFlags) != CURLUE_OK) {
    return std::nullopt;
  }
  std::optional<std::string> scheme = Part(handle.get(), CURLUPART_SCHEME);
  std::optional<std::string> path = Part(handle.get(), CURLUPART_PATH);
  if (!scheme || !path) return std::nullopt;
  UrlParts parts;
  parts.scheme = Lowered(*scheme);
  parts.host = Lowered(Part(handle.get(), CURLUPART_HOST).value_or(""));
  parts.port = Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
  parts.path = path->empty() ? "/" : *path;
  parts.hasQuery = Part(handle.get(), CURLUPART_QUERY).has_value();
  parts.hasFragment = Part(handle.get(), CURLUPART_FRAGMENT).has_value();
  return parts;
}

std::optional<std::string> ResolveUrlReference(const std::string& baseUrl,
                                               std::string_view reference) {
  UrlHandle handle(curl_url());
  if (!handle ||
      curl_url_set(handle.get(), CURLUPART_URL, baseUrl.c_str(), kParseFlags) != CURLUE_OK) {
    return std::nullopt;
  }
  // An empty reference is the page itself; libcurl would take it as no URL at all.
  if (reference.empty()) return Part(handle.get(), CURLUPART_URL);
  // A handle that holds a URL takes a further URL as relative to it.
  const std::string encoded = EncodeUnsafeBytes(reference);
  if (curl_url_set(handle.get(), CURLUPART_URL, encoded.c_str(), kParseFlags) != CURLUE_OK)
    return std::nullopt;
  return Part(handle.get(), CURLUPART_URL);
}

}  // namespace CorvidFramework::Util::Internal
