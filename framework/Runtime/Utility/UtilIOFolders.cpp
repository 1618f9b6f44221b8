// Folder walks, counts and sizes, and creating, emptying, copying and deleting folders.
#include <cerrno>
#include <filesystem>
#include <set>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilIO.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Util {

using namespace Core::FileToolsIo;
using Core::FileTools;
using Core::LogCorvid;

namespace {

// The empty test comes first because ToPath treats an empty path as misuse. Callers see an empty
// path as a missing folder: GetDirectorySize gives 0 for it instead of throwing.
bool FolderExists(const std::string& path) { return !path.empty() && IsDirectory(ToPath(path)); }

// A regular file, or a link to one; never a folder.
bool IsFileEntry(const fs::directory_entry& entry) {
  // An entry whose status cannot be read counts as no file and is skipped by the walks, as the
  // error is taken here and not thrown.
  std::error_code error;
  return entry.is_regular_file(error);
}

// With a file "a", a folder "b" holding "c", and a file "d", the handler sees a, b/c, d.
// GetAllFiles would list a, d, b/c, so the two walks are not interchangeable where order matters.
void WalkInListingOrder(const fs::path& folder, const IO::FileHandler& handler) {
  for (const fs::directory_entry& entry : SortedEntries(folder)) {
    if (IsRealDirectory(entry)) {
      WalkInListingOrder(entry.path(), handler);
      continue;
    }
    // Links to folders, dangling links and special files such as sockets end here, as none of them
    // is a real folder or a regular file.
    if (!IsFileEntry(entry)) continue;
    // Tested per file and not on entry, so a tree without files accepts an empty handler.
    if (!handler) throw alder::NullReferenceException();
    std::error_code error;
    const auto length = entry.file_size(error);
    ThrowIfFailed(error, entry.path());
    handler(FileRecord{ToText(entry.path().filename()), ToText(entry.path()),
                       static_cast<std::int64_t>(length)});
  }
}

// `inner` lies below `outer` (both resolved).
bool LiesWithin(const fs::path& inner, const fs::path& outer) {
  // Compares whole path elements, not characters. Below "/a/b", "/a/b/c" gives "c" and lies
  // within; "/a/bc" gives "../bc" and does not; the folder itself gives "." and does not either.
  const fs::path relative = inner.lexically_relative(outer);
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// Weakly canonical, because a copy's target may not exist yet: links are resolved in the part that
// exists and the rest is only normalised as text.
fs::path Resolved(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  ThrowIfFailed(error, path, true);
  return resolved;
}

void ReplaceWithLink(const fs::path& link, const fs::path& target) {
  std::error_code error;
  // Creating a link does not replace what is already there, so the old entry goes first. IsSymlink
  // is asked as well because a dangling link is no file. A real folder at the target is left
  // alone, and the link creation then fails and throws.
  if (IsSymlink(target) || IsFile(target)) {
    fs::remove(target, error);
    ThrowIfFailed(error, target);
  }
  fs::copy_symlink(link, target, error);
  ThrowIfFailed(error, target);
}

// Merges into an existing target: files of the same name are replaced, and those that only the
// target has stay.
void CopyTree(const fs::path& source, const fs::path& target) {
  if (!IsDirectory(target)) CreateDirectories(target);
  std::vector<fs::path> subFolders;
  for (const fs::directory_entry& entry : SortedEntries(source)) {
    const fs::path destination = target / entry.path().filename();
    if (IsRealDirectory(entry)) {
      // Set aside until the loop ends, so a folder's own files and links are copied before
      // anything deeper.
      subFolders.push_back(entry.path());
    } else if (entry.is_symlink()) {
      // The link itself: what it points at may lie anywhere, even above the source.
      ReplaceWithLink(entry.path(), destination);
    } else if (IsFileEntry(entry)) {
      CopyAtomically(entry.path(), destination);
    }
  }
  for (const fs::path& subFolder : subFolders) CopyTree(subFolder, target / subFolder.filename());
}

}  // namespace

std::vector<std::string> IO::GetAllFiles(const std::string& path) {
  ToPath(path);  // an empty path is misuse here, not an empty listing
  return FileTools::GetAllFilesInFolder(path).value_or(std::vector<std::string>{});
}

// Builds the full list just to count it, so it costs as much as GetAllFiles and treats an empty
// path as misuse too.
int IO::FolderFileCount(const std::string& folderPath) {
  return static_cast<int>(GetAllFiles(folderPath).size());
}

void IO::TraverseFolderFilePath(const std::string& folderPath, const PathHandler& handler) {
  // The folder is checked before the handler, so a call with both wrong reports the folder.
  if (!FolderExists(folderPath)) throw alder::IOException("Folder path is invalid ! ");
  if (!handler) throw alder::ArgumentNullException("handler", "Handler is invalid !");
  // The list is complete before the first call, so a handler may add or delete files without
  // disturbing the loop. A listed file may be gone by its turn if an earlier call removed it.
  for (const std::string& file : GetAllFiles(folderPath)) handler(file);
}

void IO::TraverseFolderFile(const std::string& folderPath, const FileHandler& handler) {
  WalkInListingOrder(ToPath(folderPath), handler);
}

std::int64_t IO::GetFileSize(const std::string& filePath) {
  return FileTools::GetFileSize(filePath);
}

std::int64_t IO::GetDirectorySize(const std::string& path, const std::string& searchPattern) {
  if (!FolderExists(path)) return 0;
  std::int64_t total = 0;
  for (const std::string& file : FileTools::GetSpecifyFilesInFolder(path, searchPattern)
                                     .value_or(std::vector<std::string>{})) {
    // Sizes are looked up one by one after the listing, and a file that vanishes in between adds
    // 0.
    total += FileTools::GetFileSize(file);
  }
  return total;
}

void IO::CreateFolder(const std::string& path) {
  const fs::path folder = ToPath(path);
  if (!IsDirectory(folder)) CreateDirectories(folder);
}

void IO::CreateFolder(const std::string& path, const std::string& folderName) {
  const fs::path folder = ToPath(JoinFolderAndName(path, folderName));
  // An existing folder returns before the log call, so a logged line means that this call created
  // something.
  if (IsDirectory(folder)) return;
  CreateDirectories(folder);
  LogCorvid::LogUtil("Path:" + path + "Folder is created ");
}

void IO::DeleteFolder(const std::string& folderPath) { FileTools::DeleteDirectory(folderPath); }

// Also creates a folder that was missing. If the delete throws, nothing is created. For a link,
// the link is removed and a real folder takes its place, while the linked folder keeps its
// content.
void IO::EmptyFolder(const std::string& path) {
  DeleteFolder(path);
  CreateFolder(path);
}

void IO::CopyDirectory(const std::string& source, const std::string& target) {
  const fs::path from = ToPath(source);
  const fs::path to = ToPath(target);
  // Checked before resolving, because Resolved accepts paths that do not exist.
  if (!IsDirectory(from)) ThrowIoError(ENOENT, from, true);
  const fs::path resolvedFrom = Resolved(from);
  const fs::path resolvedTo = Resolved(to);
  if (resolvedFrom == resolvedTo) return;
  // Tested on the resolved paths, so a target that reaches the source through a link or ".." is
  // caught. "/data/a" into "/data/a/b" is refused, while "/data/a" into "/data/ab" goes ahead.
  if (LiesWithin(resolvedTo, resolvedFrom)) {
    throw alder::IOException(alder::Format(
        "Cannot copy the folder '{0}' into its own sub-folder '{1}'.", source, target));
  }
  CopyTree(from, to);
}

void IO::DeleteDirectoryFiles(const std::string& directoryPath,
                              const std::vector<std::string>& fileNames) {
  if (!FolderExists(directoryPath)) return;
  const std::set<std::string> names(fileNames.begin(), fileNames.end());
  for (const fs::directory_entry& entry : SortedEntries(ToPath(directoryPath))) {
    // Follows links, so a link to a folder is kept even when its name is listed. A dangling link
    // is not a folder and can be deleted.
    if (IsDirectory(entry.path())) continue;
    if (!names.contains(ToText(entry.path().filename()))) continue;
    std::error_code error;
    fs::remove(entry.path(), error);
    ThrowIfFailed(error, entry.path());
  }
}

}  // namespace CorvidFramework::Util
