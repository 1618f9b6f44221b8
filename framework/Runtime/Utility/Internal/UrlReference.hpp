#pragma once
// Absolute URLs taken apart, and links resolved against the page they stand on (RFC 3986, with
// dot segments removed), on libcurl's URL parser. The directory-listing crawl uses them to
// decide where a link really points before it follows or lists it.
//
//   ResolveUrlReference("http://host/files/sub/", "../a%20b.txt")  // "http://host/files/a%20b.txt"
#include <optional>
#include <string>
#include <string_view>

namespace CorvidFramework::Util::Internal {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case; empty for schemes without one ("file:///...")
  std::string port;    // the scheme's default when none is written
  std::string path;    // at least "/", percent-encoded as written
  bool hasQuery = false;
  bool hasFragment = false;
};

// Nothing for a text that is not an absolute URL.
std::optional<UrlParts> ParseAbsoluteUrl(const std::string& url);

// The absolute URL that `reference` names when it stands on the page at `baseUrl`; nothing when
// either cannot be parsed. Bytes a URL cannot hold (blanks, controls, non-ASCII, quotes and
// angle brackets) are percent-encoded first, as a browser does.
std::optional<std::string> ResolveUrlReference(const std::string& baseUrl,
                                               std::string_view reference);

}  // namespace CorvidFramework::Util::Internal
