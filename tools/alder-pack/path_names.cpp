/*
 * Tests names character by character against a fixed alphabet, without touching the file system or
 * the locale. Both checks give a plain yes or no and leave the error text to the caller.
 */
#include "tools/alder-pack/path_names.hpp"

namespace alder::pack {

namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

bool IsSafeRelativePath(std::string_view name) {
  if (name.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find('/', start);
    const std::string_view segment =
        name.substr(start, end == std::string_view::npos ? name.size() - start : end - start);
    // The empty test also refuses a leading, trailing or doubled slash: "/a", "a/" and "a//b" each
    // yield an empty segment.
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      if (!IsNameChar(c)) return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool IsDottedVersion(std::string_view version) {
  if (version.empty()) return false;
  bool digitSeen = false;
  for (char c : version) {
    if (c >= '0' && c <= '9') {
      digitSeen = true;
    } else if (c == '.' && digitSeen) {
      digitSeen = false;
    } else {
      return false;
    }
  }
  return digitSeen;
}

}  // namespace alder::pack
