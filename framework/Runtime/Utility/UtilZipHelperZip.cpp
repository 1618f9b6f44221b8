// Writing archives: Zip, its folder and file steps, and the stock callback.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilZipArchive.hpp"
#include "framework/Runtime/Utility/UtilZipExtraction.hpp"
#include "framework/Runtime/Utility/UtilZipHelper.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Util {

using namespace Core::FileToolsIo;
using Core::FileTools;
using Core::LogCorvid;

namespace {

// A null callback is allowed and simply drops the text. Zip calls this just before it returns, so
// no report is made when it throws.
void Report(ZipHelper::IZipCallback* callback, const std::string& result) {
  if (callback) callback->OnFinished(result);
}

std::string JoinPaths(const std::vector<std::string>& paths) {
  std::string joined;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) joined += "，";
    joined += paths[i];
  }
  return joined;
}

// Empty text is answered here, without asking the file system.
bool IsFolderPath(const std::string& path) { return !path.empty() && IsDirectory(ToPath(path)); }
bool IsFilePath(const std::string& path) { return !path.empty() && IsFile(ToPath(path)); }

void LogPackingFailure(const std::exception& error) {
  LogCorvid::LogError("压缩文件夹失败：" + detail::FullErrorText(error));
}

// Opened without waiting, since a named pipe would block a plain open until someone writes.
std::int64_t ReadableFileLength(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowIoError(errno, path);
  struct stat info {};
  const int statResult = ::fstat(fd, &info);
  // Saved at once, because the close that follows may overwrite errno.
  const int statError = errno;
  ::close(fd);
  if (statResult != 0) ThrowIoError(statError, path);
  // A folder or a named pipe can be opened read-only without waiting, so getting this far does not
  // prove that the path is a file.
  if (!S_ISREG(info.st_mode)) {
    throw alder::IOException(alder::Format("The path '{0}' is not a regular file.", ToText(path)));
  }
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace

ZipEntry ZipEntry::Folder(std::string name, alder::DateTime dateTime) {
  return ZipEntry(std::move(name), true, dateTime, 0);
}

ZipEntry ZipEntry::File(std::string name, alder::DateTime dateTime, std::int64_t size) {
  return ZipEntry(std::move(name), false, dateTime, size);
}

bool ZipHelper::ZipResult::OnPreZip(const ZipEntry& entry) {
  // Folders return before the extension is looked at, so one named "x.meta" is kept.
  if (entry.IsDirectory()) return true;
  const std::string extension = FileTools::GetFileExtension(entry.Name());
  return extension != ".meta" && extension != ".ds_store";
}

void ZipHelper::ZipResult::OnPostZip(const ZipEntry&) {}

void ZipHelper::ZipResult::OnFinished(const std::string& result) {
  LogCorvid::LogUtil("Zip Finished : " + result);
}

bool ZipHelper::Zip(const std::vector<std::string>* pFileOrDirArray,
                    const std::string& pZipFilePath, const std::string& pPassword,
                    IZipCallback* callback, int pZipLevel) {
  if (!pFileOrDirArray) {
    Report(callback, "输入路径为空");
    return false;
  }
  if (pZipFilePath.empty()) {
    Report(callback, "输出路径为空");
    return false;
  }
  if (pZipLevel < 0 || pZipLevel > 9) throw alder::ArgumentOutOfRangeException("pZipLevel");

  // Optional rather than an empty string, because an empty input path is itself a failure: for
  // {"a", ""} this holds "" and still counts as set.
  std::optional<std::string> failedPath;
  {
    // The block destroys the writer before the outcome is reported, so the callback runs when work
    // on the archive is over. An empty array packs nothing, still reaches Finish and returns true.
    ZipArchiveWriter archive(pZipFilePath, pZipLevel, pPassword);
    for (const std::string& path : *pFileOrDirArray) {
      bool packed = false;
      if (IsFolderPath(path)) {
        // The empty parent puts each given path at the top of the archive: "Assets/Data" is stored
        // as "Data/", not under "Assets/".
        packed = ZipDirectory(path, "", archive, callback);
      } else if (IsFilePath(path)) {
        packed = ZipFile(path, "", archive, callback);
      }
      if (!packed) {
        failedPath = path;
        // The first failure ends the loop; later paths are not tried.
        break;
      }
    }
    // An archive missing a path is no archive of those paths: it is discarded, not written.
    if (!failedPath) archive.Finish();
  }
  if (failedPath) {
    Report(callback, "压缩失败：" + *failedPath);
    return false;
  }
  Report(callback, "压缩完成：" + JoinPaths(*pFileOrDirArray));
  return true;
}

bool ZipHelper::ZipDirectory(const std::string& pDirPath, const std::string& pParentPath,
                             ZipArchiveWriter& archive, IZipCallback* callback) {
  const ZipEntry folder =
      ZipEntry::Folder(pParentPath + GetDirName(pDirPath), alder::DateTime::Now());
  // Leaving a folder out on the callback's word is not a failure, so the result is true; nothing
  // below it is visited and OnPostZip is not called.
  if (callback && !callback->OnPreZip(folder)) return true;
  std::vector<fs::path> files;
  std::vector<fs::path> subFolders;
  // The listing is completed before anything below is packed, which lets files go ahead of
  // sub-folders. Only this folder's own errors are caught here; the calls further down log theirs,
  // so a failure is logged once.
  try {
    archive.AddFolder(folder);
    for (const fs::directory_entry& entry : SortedEntries(ToPath(pDirPath))) {
      // Whatever is not a real folder is kept as a file unless it is a link or the archive being
      // written, which may lie inside the folder being packed.
      if (IsRealDirectory(entry)) {
        subFolders.push_back(entry.path());
      } else if (!entry.is_symlink() && !archive.IsArchiveItself(entry.path())) {
        // Links are not followed: one to a parent folder would pack the tree without end.
        files.push_back(entry.path());
      }
    }
  } catch (const std::exception& error) {
    LogPackingFailure(error);
    return false;
  }
  for (const fs::path& file : files) {
    if (!ZipFile(ToText(file), folder.Name(), archive, callback)) return false;
  }
  for (const fs::path& subFolder : subFolders) {
    if (!ZipDirectory(ToText(subFolder), folder.Name(), archive, callback)) return false;
  }
  if (callback) callback->OnPostZip(folder);
  return true;
}

bool ZipHelper::ZipFile(const std::string& pFileName, const std::string& pParentPath,
                        ZipArchiveWriter& archive, IZipCallback* callback) {
  // Optional because ZipEntry has no default constructor, yet the entry must outlive the try that
  // builds it.
  std::optional<ZipEntry> entry;
  fs::path source;
  try {
    source = ToPath(pFileName);
    // The length is read before the callback is asked, so OnPreZip can see the size; a file that
    // cannot be opened therefore fails even if the callback would have left it out.
    entry = ZipEntry::File(pParentPath + ToText(source.filename()), alder::DateTime::Now(),
                           ReadableFileLength(source));
  } catch (const std::exception& error) {
    LogPackingFailure(error);
    return false;
  }
  // The callback is called outside both try blocks, so an exception it throws reaches the caller
  // instead of being logged as a packing failure.
  if (callback && !callback->OnPreZip(*entry)) return true;
  try {
    archive.AddFile(*entry, source);
  } catch (const std::exception& error) {
    LogPackingFailure(error);
    return false;
  }
  if (callback) callback->OnPostZip(*entry);
  return true;
}

std::string ZipHelper::GetDirName(const std::string& pPath) {
  if (!IsFolderPath(pPath)) return {};
  const std::string path = FileTools::FormatToAlderPath(pPath);
  // A view into path, trimmed of trailing slashes: "Assets/Data//" becomes "Assets/Data", whose
  // last part gives "Data/". A lone "/" is not trimmed away.
  std::string_view rest = path;
  while (rest.size() > 1 && rest.back() == '/') rest.remove_suffix(1);
  std::string name(rest.substr(rest.rfind('/') + 1));
  // "." and ".." name no folder of their own: the entry takes the real folder's name.
  if (name.empty() || name == "." || name == "..") {
    std::error_code error;
    // Made absolute first so that "." has a name to find: inside /work/Assets it yields "Assets/".
    name = ToText(fs::weakly_canonical(fs::absolute(ToPath(pPath)), error).filename());
  }
  return name + "/";
}

}  // namespace CorvidFramework::Util
