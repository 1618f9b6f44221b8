// The Safe... family: each step may throw, the family catches, logs its fixed message with the
// path(s) and the error's text, and gives the failure value.
#include <any>
#include <exception>
#include <filesystem>
#include <string_view>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Core {

using namespace FileToolsIo;

namespace {

// The paths fill the placeholders from {0} on and the error text takes the next one, so a message
// with two paths must use {2} for the error.
template <class... Paths>
void LogFailure(std::string_view message, const std::exception& error, const Paths&... paths) {
  LogCorvid::LogError(
      message, LogCorvid::Args{std::any(std::string(paths))..., std::any(ErrorMessage(error))});
}

// The write callback has to throw to report failure, as its return value is not looked at. An
// empty path gives false without a log entry.
template <class Write>
bool SafeWrite(const std::string& outFile, std::string_view failure, Write write) {
  if (outFile.empty()) return false;
  try {
    // The atomic write puts its temporary file in this folder, so the folder must exist first.
    FileTools::CheckFileAndCreateDirWhenNeeded(outFile);
    write(ToPath(outFile));
    return true;
  } catch (const std::exception& error) {
    LogFailure(failure, error, outFile);
    return false;
  }
}

// The result type is that of the read callback, which must return an optional, since nullopt
// stands for failure. An empty path or a missing file gives nullopt without a log entry; errors
// are logged.
template <class Read>
auto SafeRead(const std::string& inFile, std::string_view failure, Read read)
    -> decltype(read(fs::path())) {
  if (inFile.empty()) return std::nullopt;
  try {
    const fs::path path = ToPath(inFile);
    if (!IsFile(path)) return std::nullopt;
    // Reading has a side effect: a read-only file becomes writable for its owner. If that change
    // fails, the read counts as failed.
    ResetAttributes(path);
    return read(path);
  } catch (const std::exception& error) {
    LogFailure(failure, error, inFile);
    return std::nullopt;
  }
}

// Returns a view into the caller's text, so that text must outlive it. One mark of three bytes is
// removed at most.
std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  return text.starts_with(kUtf8Bom) ? text.substr(kUtf8Bom.size()) : text;
}

std::string ReadText(const fs::path& path) {
  const std::vector<std::uint8_t> bytes = ReadAllBytes(path);
  // Copied into a string because the view points into bytes, which ends with this function.
  return std::string(WithoutByteOrderMark(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

// Accepts "\n", "\r" and "\r\n" as line ends. "a\r\nb\n\nc" gives a, b, an empty line and c. A
// break at the very end adds no empty line, so "a\n" gives one line and an empty text gives none.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the second half of "\r\n", which would otherwise count as another, empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Every file of one folder level, then (with `copySubDirs`) each sub-folder; `topDestination`
// is skipped as a source so copying a folder into itself cannot recurse without end.
bool CopyDirectoryLevel(const std::string& sourceDirName, const std::string& destDirName,
                        bool copySubDirs, const std::vector<std::string>& excludeName,
                        const fs::path& topDestination) {
  // Each level catches its own errors. A failing file ends its level, sub-folders included, but
  // the caller only sees false and goes on with the next sibling folder.
  try {
    const fs::path source = ToPath(sourceDirName);
    if (!IsDirectory(source)) {
      throw alder::DirectoryNotFoundException(
          "Source directory does not exist or could not be found: " + sourceDirName);
    }
    const fs::path dest = ToPath(destDirName);
    // Made before the source is listed, so a destination inside the source shows up among subDirs
    // and has to be skipped below.
    CreateDirectories(dest);

    std::vector<fs::directory_entry> subDirs;
    for (const fs::directory_entry& entry : SortedEntries(source)) {
      if (IsRealDirectory(entry)) {
        subDirs.push_back(entry);
        continue;
      }
      const std::string name = ToText(entry.path().filename());
      if (EndsWithAny(name, excludeName)) continue;
      const fs::path target = dest / entry.path().filename();
      // Tested before is_regular_file(), which follows links and would have the contents copied
      // instead of the link.
      if (entry.is_symlink()) {
        // The link itself, never what it points at.
        std::error_code error;
        // copy_symlink() fails on an existing name, so an old file or link is removed first. A
        // real folder of that name is not removed, and the copy then fails.
        if (fs::is_symlink(fs::symlink_status(target, error)) || IsFile(target))
          fs::remove(target, error);
        fs::copy_symlink(entry.path(), target, error);
        ThrowIfFailed(error, target);
      } else if (entry.is_regular_file()) {
        CopyAtomically(entry.path(), target);
      }
    }

    bool copiedAll = true;
    if (copySubDirs) {
      for (const fs::directory_entry& subDir : subDirs) {
        std::error_code error;
        // Compares the folders themselves, not their spelling. Copying "a" to "a/copy" creates
        // a/copy, finds it in the listing and passes over it here.
        if (fs::equivalent(subDir.path(), topDestination, error)) continue;
        const std::string name = ToText(subDir.path().filename());
        // The &= form still makes the call after an earlier failure, where && would skip the
        // remaining folders. The empty list means excludeName applies to files of the top level
        // only.
        copiedAll &= CopyDirectoryLevel(ToText(subDir.path()), destDirName + "/" + name, true, {},
                                        topDestination);
      }
    }
    return copiedAll;
  } catch (const std::exception& error) {
    LogFailure("SafeCopyDirectory failed! sourceDirName = {0}, destDirName = {1}, with err = {2}",
               error, sourceDirName, destDirName);
    return false;
  }
}

}  // namespace

bool FileTools::SafeWriteAllBytes(const std::string& outFile,
                                  std::span<const std::uint8_t> outBytes) {
  return SafeWrite(outFile, "SafeWriteAllBytes failed! path = {0} with err = {1}",
                   [&](const fs::path& path) { WriteAtomically(path, std::as_bytes(outBytes)); });
}

bool FileTools::SafeWriteAllLines(const std::string& outFile,
                                  std::span<const std::string> outLines) {
  return SafeWrite(outFile, "SafeWriteAllLines failed! path = {0} with err = {1}",
                   [&](const fs::path& path) {
                     // The text is built in full first so that the file is replaced in one write.
                     // The last line gets a break too: {"a", "b"} becomes "a\nb\n", and an empty
                     // list gives an empty file.
                     std::string text;
                     for (const std::string& line : outLines) {
                       text += line;
                       text += '\n';
                     }
                     WriteAtomically(path, std::as_bytes(std::span(text)));
                   });
}

bool FileTools::SafeWriteAllText(const std::string& outFile, std::string_view text) {
  return SafeWrite(
      outFile, "SafeWriteAllText failed! path = {0} with err = {1}",
      [&](const fs::path& path) { WriteAtomically(path, std::as_bytes(std::span(text))); });
}

// Gives the raw bytes, a byte order mark included, unlike the text readers. An empty file gives an
// empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> FileTools::SafeReadAllBytes(const std::string& inFile) {
  return SafeRead(inFile, "SafeReadAllBytes failed! path = {0} with err = {1}",
                  [](const fs::path& path) -> std::optional<std::vector<std::uint8_t>> {
                    return ReadAllBytes(path);
                  });
}

std::optional<std::vector<std::string>> FileTools::SafeReadAllLines(const std::string& inFile) {
  return SafeRead(inFile, "SafeReadAllLines failed! path = {0} with err = {1}",
                  [](const fs::path& path) -> std::optional<std::vector<std::string>> {
                    // The byte order mark goes before the split, so it cannot stick to the first
                    // line.
                    return SplitLines(ReadText(path));
                  });
}

std::optional<std::string> FileTools::SafeReadAllText(const std::string& inFile) {
  return SafeRead(
      inFile, "SafeReadAllText failed! path = {0} with err = {1}",
      [](const fs::path& path) -> std::optional<std::string> { return ReadText(path); });
}

bool FileTools::SafeClearDir(const std::string& folderPath,
                             const std::vector<std::string>& excludeName) {
  if (folderPath.empty()) return true;
  try {
    const fs::path folder = ToPath(folderPath);
    if (IsDirectory(folder)) DeleteDirectory(folderPath, excludeName);
    // Needed because DeleteDirectory removes the folder itself once it is empty. If excluded files
    // kept it, this does nothing. If the path was a link to a folder, a real folder now takes its
    // place.
    CreateDirectories(folder);
    return true;
  } catch (const std::exception& error) {
    LogFailure("SafeClearDir failed! path = {0} with err = {1}", error, folderPath);
    return false;
  }
}

// True means no error, not that the folder is gone: excluded files keep it in place. A missing
// folder also gives true.
bool FileTools::SafeDeleteDir(const std::string& folderPath,
                              const std::vector<std::string>& excludeName) {
  if (folderPath.empty()) return true;
  try {
    if (!IsDirectory(ToPath(folderPath))) return true;
    DeleteDirectory(folderPath, excludeName);
    return true;
  } catch (const std::exception& error) {
    LogFailure("SafeDeleteDir failed! path = {0} with err: {1}", error, folderPath);
    return false;
  }
}

bool FileTools::SafeDeleteFile(const std::string& filePath) {
  if (filePath.empty()) return true;
  try {
    const fs::path path = ToPath(filePath);
    // A dangling link is still a file to delete.
    if (!IsFile(path) && !IsSymlink(path)) return true;
    // A link to a folder passes the test above as a link, but it is not a file, so it stays and
    // the call still succeeds.
    if (IsSymlink(path) && IsDirectory(path)) return true;
    ResetAttributes(path);
    std::error_code error;
    fs::remove(path, error);
    ThrowIfFailed(error, path);
    return true;
  } catch (const std::exception& error) {
    LogFailure("SafeDeleteFile failed! path = {0} with err: {1}", error, filePath);
    return false;
  }
}

bool FileTools::SafeRenameFile(const std::string& sourceFileName, const std::string& destFileName) {
  if (sourceFileName.empty()) return false;
  try {
    const fs::path source = ToPath(sourceFileName);
    // A missing source counts as success here, while SafeCopyFile returns false for it.
    if (!IsFile(source)) return true;
    const fs::path dest = ToPath(destFileName);
    // Comes before ResetAttributes, so renaming a file to itself leaves its permissions alone.
    if (IsSamePath(source, dest)) return true;
    ResetAttributes(source);
    // Replacing in one step: deleting the destination first would lose it when the move fails.
    MoveReplacing(source, dest);
    return true;
  } catch (const std::exception& error) {
    LogFailure("SafeRenameFile failed! path = {0} with err: {1}", error, sourceFileName);
    return false;
  }
}

bool FileTools::SafeCopyFile(const std::string& fromFile, const std::string& toFile) {
  if (fromFile.empty()) return false;
  try {
    const fs::path from = ToPath(fromFile);
    if (!IsFile(from)) return false;
    const fs::path to = ToPath(toFile);
    // Deleting the destination first would delete the source itself.
    if (IsSamePath(from, to)) return true;
    // Runs after the checks above, so a missing source leaves no new folder behind.
    CheckFileAndCreateDirWhenNeeded(toFile);
    CopyAtomically(from, to);
    return true;
  } catch (const std::exception& error) {
    LogFailure("SafeCopyFile failed! formFile = {0}, toFile = {1}, with err = {2}", error, fromFile,
               toFile);
    return false;
  }
}

bool FileTools::SafeCopyDirectory(const std::string& sourceDirName, const std::string& destDirName,
                                  bool copySubDirs, const std::vector<std::string>& excludeName) {
  fs::path topDestination;
  // An empty destDirName is not converted here, because ToPath would throw outside any handler.
  // CopyDirectoryLevel converts it again inside its try block, where the error is logged and false
  // returned.
  if (!destDirName.empty()) topDestination = ToPath(destDirName);
  return CopyDirectoryLevel(sourceDirName, destDirName, copySubDirs, excludeName, topDestination);
}

}  // namespace CorvidFramework::Core
