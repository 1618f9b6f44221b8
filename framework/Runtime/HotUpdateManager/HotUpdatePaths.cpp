/*
 * Textual checks that decide whether a remote name may become part of a path, and the join built
 * on them; nothing here touches the disk. The rules stack: allowed characters make a segment,
 * segments make a relative path, and the join applies that rule first and then tests the finished
 * path against its folder again. A refusal is told through the return value alone, so logging is
 * left to the caller.
 */
#include "framework/Runtime/HotUpdateManager/HotUpdatePaths.hpp"

#include <filesystem>

namespace CorvidFramework::Core::HotUpdatePaths {

namespace fs = std::filesystem;

namespace {
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}
}  // namespace

bool IsSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (!IsNameChar(c)) return false;
  return true;
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    // A trailing slash leaves an empty last segment, so "a/" is split into "a" and "" and refused.
    const std::string_view segment =
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (!IsSafeName(segment)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool IsDottedVersion(std::string_view version) {
  if (version.empty()) return false;
  std::size_t digits = 0;
  // "1.2.10" passes. "1..2" stops at the second dot because no digit came before it, and "1."
  // fails at the final return because the dot set the count back to 0.
  for (char c : version) {
    if (c == '.') {
      if (digits == 0) return false;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 9) return false;
    } else {
      return false;
    }
  }
  return digits > 0;
}

bool IsInside(const std::string& folder, const std::string& path) {
  const fs::path base = fs::path(folder).lexically_normal();
  // Against "/a", the path "/a/b" gives "b", "/a" itself gives "." and "/ab" gives "../ab", so a
  // shared text prefix is not mistaken for containment.
  const fs::path relative = fs::path(path).lexically_normal().lexically_relative(base);
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

std::optional<std::string> JoinInside(const std::string& folder, std::string_view relative) {
  if (folder.empty() || !IsSafeRelativePath(relative)) return std::nullopt;
  std::string joined = folder;
  if (joined.back() != '/') joined += '/';
  joined += relative;
  if (!IsInside(folder, joined)) return std::nullopt;
  return joined;
}

}  // namespace CorvidFramework::Core::HotUpdatePaths
