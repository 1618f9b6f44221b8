// Deleting, copying, renaming and clearing single files.
#include <cerrno>
#include <filesystem>

#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Utility/UtilIO.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Util {

using namespace Core::FileToolsIo;
using Core::FileTools;

void IO::DeleteFile(const std::string& fileFullPath) {
  const fs::path path = ToPath(fileFullPath);
  // A link is a file to delete (even a dangling one) unless it names a folder.
  const bool isFile = IsSymlink(path) ? !IsDirectory(path) : IsFile(path);
  if (!isFile) return;
  std::error_code error;
  fs::remove(path, error);
  ThrowIfFailed(error, path);
}

void IO::CopyFile(const std::string& sourceFileName, const std::string& destFileName,
                  bool overwrite) {
  const fs::path from = ToPath(sourceFileName);
  if (!IsFile(from)) return;
  const fs::path to = ToPath(destFileName);
  FileTools::CheckFileAndCreateDirWhenNeeded(destFileName);
  if (!overwrite && (IsFile(to) || IsSymlink(to))) ThrowIoError(EEXIST, to);
  // Copying a file onto itself through a temporary file would work, but is no copy at all.
  if (IsSamePath(from, to)) return;
  CopyAtomically(from, to);
}

void IO::CopyFileToDirectory(const std::string& sourceFileName, const std::string& folderPath,
                             bool overwrite) {
  const fs::path from = ToPath(sourceFileName);
  if (!IsFile(from)) return;
  CreateFolder(folderPath);
  CopyFile(sourceFileName, JoinFolderAndName(folderPath, ToText(from.filename())), overwrite);
}

void IO::RenameFile(const std::string& oldFileFullPath,
                    const std::string& newFileNamewithExtension) {
  const fs::path from = ToPath(oldFileFullPath);
  if (!IsFile(from)) ThrowIoError(ENOENT, from);
  const fs::path to =
      ToPath(JoinFolderAndName(ToText(from.parent_path()), newFileNamewithExtension));
  // One step, and nothing at all for the same name: deleting the file at the new path first
  // would delete the file itself.
  MoveReplacing(from, to);
}

bool IO::ClearTextContext(const std::string& fileFullPath) {
  const fs::path path = ToPath(fileFullPath);
  if (!IsFile(path)) return false;
  std::error_code error;
  fs::resize_file(path, 0, error);
  ThrowIfFailed(error, path);
  return true;
}

}  // namespace CorvidFramework::Util
