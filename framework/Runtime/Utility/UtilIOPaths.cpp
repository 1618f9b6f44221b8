// Path texts: joins in three separator styles, common prefixes and ancestry.
#include <algorithm>
#include <filesystem>

#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Utility/UtilIO.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Util {

using namespace Core::FileToolsIo;
using Core::FileTools;

namespace {

// {"a", "", "b/", "c"} gives "a/b/c", and {"a", "/b", "c"} gives "/b/c". No parts, or only empty
// ones, give "".
std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (part.front() == '/') {
      joined = part;
      continue;
    }
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += part;
  }
  return joined;
}

// In UTF-8, the bytes after a character's first have the form 10xxxxxx, and the mask keeps just
// those top two bits.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Absolute, "." and ".." resolved as text, no closing separator (except for the root).
fs::path Normalised(const std::string& path) {
  fs::path normal = fs::absolute(ToPath(path)).lexically_normal();
  // Normalising keeps a closing separator: "/a/b/" has an empty file name, and its parent path is
  // "/a/b". The root has no file name either and must stay as it is.
  if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
  return normal;
}

}  // namespace

std::string IO::ApplicationPath() { return ToText(fs::current_path()); }

std::string IO::PathCombine(const std::vector<std::string>& paths) {
  // Separators are converted after joining, because Join recognises only "/".
  return FileTools::FormatToSysFilePath(Join(paths));
}

std::string IO::CombineUNCPath(const std::vector<std::string>& paths) { return PathCombine(paths); }

std::string IO::CombineURL(const std::vector<std::string>& paths) {
  return FileTools::FormatToAlderPath(Join(paths));
}

std::string IO::FormatURL(std::string_view path) { return FileTools::FormatToAlderPath(path); }

std::string IO::FormatUNCPath(std::string_view path) {
  return FileTools::FormatToSysFilePath(path);
}

std::string IO::CommonPath(const std::vector<std::string>& paths) {
  if (paths.empty() || paths.front().empty()) return {};
  const std::string& first = paths.front();
  std::size_t common = first.size();
  for (const std::string& path : paths) {
    const auto mismatch = std::mismatch(
        first.begin(), first.begin() + static_cast<std::ptrdiff_t>(std::min(common, path.size())),
        path.begin());
    // The shared length can only shrink, and no path is read past its end. For "data/ab",
    // "data/ac" and "dat" it goes from 7 to 6 to 3.
    common = static_cast<std::size_t>(mismatch.first - first.begin());
  }
  // Characters, not bytes: a character whose bytes differ part-way is not common.
  while (common > 0 && common < first.size() && IsContinuationByte(first[common])) --common;
  // The cut now falls between characters: "é" (C3 A9) and "è" (C3 A8) share the byte C3, but the
  // step back drops it and the result is "".
  return first.substr(0, common);
}

bool IO::IsSubDirectory(const std::string& basePath, const std::string& subPath) {
  const fs::path base = Normalised(basePath);
  // Climbs from the sub-path's parent, so equal paths do not match, and stops at the root, which
  // is its own parent. For base "/a" and "/a/b/c" it tries "/a/b", then "/a". Whole paths are
  // compared, so "/ab" is not below "/a".
  for (fs::path ancestor = Normalised(subPath); ancestor != ancestor.parent_path();) {
    ancestor = ancestor.parent_path();
    if (ancestor == base) return true;
  }
  return false;
}

std::string IO::JoinFolderAndName(const std::string& folder, const std::string& name) {
  return Join({folder, name});
}

}  // namespace CorvidFramework::Util
