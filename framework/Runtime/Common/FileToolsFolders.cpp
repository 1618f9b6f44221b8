// Folder creation, recursive delete, listings and moves.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Core {

using namespace FileToolsIo;

namespace {

// The folder's own files first (names in order), then each real sub-folder the same way.
void WalkFiles(const fs::path& folder,
               const std::function<void(const fs::directory_entry&)>& onFile) {
  // Sub-folders wait here until the folder's own files have been reported. A link to a folder fits
  // neither test below, since is_regular_file() follows it to a folder, so a loop of links cannot
  // trap the walk. A link to a regular file is reported like a file.
  std::vector<fs::directory_entry> subDirs;
  for (const fs::directory_entry& entry : SortedEntries(folder)) {
    std::error_code error;
    if (IsRealDirectory(entry)) {
      subDirs.push_back(entry);
    } else if (entry.is_regular_file(error)) {
      onFile(entry);
    }
  }
  for (const fs::directory_entry& subDir : subDirs) WalkFiles(subDir.path(), onFile);
}

// Each folder is listed before what lies inside it, for example a, a/b, then c.
void WalkDirs(const fs::path& folder, std::vector<std::string>& dirs) {
  for (const fs::directory_entry& entry : SortedEntries(folder)) {
    if (!IsRealDirectory(entry)) continue;
    dirs.push_back(ToText(entry.path()));
    WalkDirs(entry.path(), dirs);
  }
}

// "*" any run, "?" one byte.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Works without recursion: starP remembers the latest star, starN where its run ends in the
  // name. For "aab" against "*ab" the first 'a' matches and the second fails against 'b', so the
  // star takes over the first 'a' and matching restarts at n = 1, where "ab" fits.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up and leftover stars stand for an empty run, so "ab" fits "ab*" but not
  // "ab?".
  return p == pattern.size();
}

// Works bottom up, because a folder can be removed only once it is empty. A file kept by
// excludeName therefore also keeps the folders above it, which is no error. The suffixes are
// compared with the whole path text, case included.
void DeleteFolder(const fs::path& folder, const std::vector<std::string>& excludeName) {
  std::vector<fs::path> subDirs;
  for (const fs::directory_entry& entry : SortedEntries(folder)) {
    if (IsRealDirectory(entry)) {
      subDirs.push_back(entry.path());
      continue;
    }
    // Files, and links of every kind: a link is removed itself, never followed.
    if (EndsWithAny(ToText(entry.path()), excludeName)) continue;
    // ResetAttributes follows links, so on a link it would change the permissions of the file
    // behind it.
    if (!entry.is_symlink()) ResetAttributes(entry.path());
    std::error_code error;
    fs::remove(entry.path(), error);
    ThrowIfFailed(error, entry.path());
  }
  for (const fs::path& subDir : subDirs) DeleteFolder(subDir, excludeName);
  std::error_code error;
  // When is_empty() fails, error stays set and is raised below; a folder that still holds
  // something leaves it clear.
  if (fs::is_empty(folder, error) && !error) {
    fs::remove(folder, error);
  }
  ThrowIfFailed(error, folder, true);
}

}  // namespace

void FileTools::CheckFileAndCreateDirWhenNeeded(const std::string& filePath) {
  if (filePath.empty()) return;
  const fs::path folder = ToPath(filePath).parent_path();
  // A bare name such as "a.txt" has an empty parent path, so there is nothing to create.
  if (!folder.empty() && !IsDirectory(folder)) CreateDirectories(folder);
}

void FileTools::CheckDirAndCreateWhenNeeded(const std::string& folderPath) {
  if (folderPath.empty()) return;
  const fs::path folder = ToPath(folderPath);
  if (!IsDirectory(folder)) CreateDirectories(folder);
}

void FileTools::DeleteDirectory(const std::string& dirPath,
                                const std::vector<std::string>& excludeName) {
  const fs::path folder = ToPath(dirPath);
  if (!IsDirectory(folder)) return;
  if (IsSymlink(folder)) {
    // Named through a link: the link goes, the folder it points into stays.
    std::error_code error;
    fs::remove(folder, error);
    ThrowIfFailed(error, folder, true);
    return;
  }
  DeleteFolder(folder, excludeName);
}

std::int32_t FileTools::GetAllFileSize(const std::string& filePath) {
  const fs::path folder = ToPath(filePath);
  if (!IsDirectory(folder)) return 0;
  std::uint32_t kibibytes = 0;
  WalkFiles(folder, [&](const fs::directory_entry& file) {
    std::error_code error;
    const auto size = file.file_size(error);
    ThrowIfFailed(error, file.path());
    // Each file is rounded down to whole KiB before it is added: files of 1023 and 1025 bytes give
    // 0 + 1 = 1.
    kibibytes += static_cast<std::uint32_t>(size / 1024);
  });
  return static_cast<std::int32_t>(kibibytes);
}

std::optional<std::vector<std::string>> FileTools::GetSpecifyFilesInFolder(
    const std::string& path, const std::optional<std::vector<std::string>>& extensions,
    bool exclude) {
  if (path.empty()) return std::nullopt;
  std::vector<std::string> files;
  WalkFiles(ToPath(path), [&](const fs::directory_entry& file) {
    const std::string text = ToText(file.path());
    if (extensions) {
      const std::string extension = GetFileExtension(text);
      const bool listed =
          std::find(extensions->begin(), extensions->end(), extension) != extensions->end();
      // Drops unlisted files when exclude is false and listed ones when it is true.
      // GetFileExtension gives lower case with the dot, so a list entry has to read ".png", not
      // "PNG" or "png".
      if (listed == exclude) return;
    }
    files.push_back(text);
  });
  return files;
}

std::optional<std::vector<std::string>> FileTools::GetSpecifyFilesInFolder(
    const std::string& path, const std::string& pattern) {
  if (path.empty()) return std::nullopt;
  std::vector<std::string> files;
  WalkFiles(ToPath(path), [&](const fs::directory_entry& file) {
    if (MatchesPattern(ToText(file.path().filename()), pattern))
      files.push_back(ToText(file.path()));
  });
  return files;
}

std::optional<std::vector<std::string>> FileTools::GetAllFilesInFolder(const std::string& path) {
  return GetSpecifyFilesInFolder(path);
}

// An empty path throws from ToPath here, where the file listings return nullopt.
std::vector<std::string> FileTools::GetAllDirsInFolder(const std::string& path) {
  std::vector<std::string> dirs;
  WalkDirs(ToPath(path), dirs);
  return dirs;
}

// Appends to FileList without clearing it, and the recursion fills the same list. Only bare names
// are stored, so equal names from different folders both appear.
std::vector<std::string>& FileTools::GetAllFilesName(const std::string& path,
                                                     std::vector<std::string>& FileList) {
  std::vector<fs::path> subDirs;
  for (const fs::directory_entry& entry : SortedEntries(ToPath(path))) {
    std::error_code error;
    if (IsRealDirectory(entry)) {
      subDirs.push_back(entry.path());
    } else if (entry.is_regular_file(error) && !EndsWith(ToText(entry.path()), ".meta")) {
      std::string name = ToText(entry.path().filename());
      LogCorvid::Log(name);
      FileList.push_back(std::move(name));
    }
  }
  for (const fs::path& subDir : subDirs) GetAllFilesName(ToText(subDir), FileList);
  return FileList;
}

void FileTools::MoveFile(const std::string& source, const std::string& dest, bool overwrite) {
  CheckFileAndCreateDirWhenNeeded(dest);
  const fs::path from = ToPath(source);
  if (!IsFile(from)) return;
  const fs::path to = ToPath(dest);
  // Tested before the overwrite check, so moving a file onto itself is not reported as an existing
  // target.
  if (IsSamePath(from, to)) return;
  // IsFile misses a dangling link, so links are tested separately.
  if (!overwrite && (IsFile(to) || IsSymlink(to))) ThrowIoError(EEXIST, to);
  if (overwrite) ResetAttributes(to);
  MoveReplacing(from, to);
}

}  // namespace CorvidFramework::Core
