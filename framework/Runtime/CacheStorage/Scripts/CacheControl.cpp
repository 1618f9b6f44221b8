/*
 * Parses a header text into a map of directives and picks from it the maximum age and three flags.
 * For a flag only the presence of its name counts, so a value given with it is ignored.
 */
#include "framework/Runtime/CacheStorage/Scripts/CacheControl.hpp"

#include <cctype>
#include <vector>

#include "framework/Runtime/CacheStorage/Scripts/HttpElement.hpp"

namespace CorvidFramework::Core {

namespace {

// Empty parts are skipped: "a,,b" gives "a" and "b". The parts are views into `text`, which has to
// outlive them.
std::vector<std::string_view> SplitNonEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string_view Trim(std::string_view text) {
  // The cast is needed because isspace is undefined for negative char values.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

}  // namespace

CacheControl::Elements CacheControl::GetElements(std::string_view text) {
  Elements elements;
  for (std::string_view piece : SplitNonEmpty(text, kDirectiveSeparator)) {
    piece = Trim(piece);
    if (piece.empty()) continue;
    const auto parts = SplitNonEmpty(piece, kValueSeparator);
    if (parts.empty()) continue;
    std::string key(parts[0]);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "Max-Age=60, no-cache" gives "max-age" with "60" and "no-cache" with an empty value. Parts
    // after the second are dropped: "a=b=c" keeps "b".
    elements.emplace(std::move(key), parts.size() > 1 ? std::string(parts[1]) : std::string());
  }
  return elements;
}

CacheControl::CacheControl(const Elements& elements) {
  // Without the directive maxAge stays null, which lets CacheInfo tell a missing max-age, where
  // Expires decides, from one of 0.
  if (const auto found = elements.find(HttpElement::MAX_AGE); found != elements.end())
    maxAge = StringToValueInt::FromText(found->second);
  noStore = elements.contains(HttpElement::NO_STORE);
  noCache = elements.contains(HttpElement::NO_CACHE);
  mustRevalidate = elements.contains(HttpElement::MUST_REVALIDATE);
}

}  // namespace CorvidFramework::Core
