// Whole-file reads and writes of bytes and UTF-8 text.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Utility/UtilIO.hpp"
#include "framework/Runtime/Utility/UtilIOText.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Util {

using namespace Core::FileToolsIo;
using Core::FileTools;

namespace {

// An empty path counts as missing, so the readers throw their own message for it instead of the
// one from ToPath.
bool FileExists(const std::string& path) { return !path.empty() && IsFile(ToPath(path)); }

// The break is added whatever the text ends with: "a\n" becomes "a\n\n", and an empty text becomes
// a single line break.
std::string WithLineBreak(std::string_view context) {
  std::string text(context);
  text += '\n';
  return text;
}

// Appending is the one write made in place: the earlier content is the point of it.
void AppendToFile(const std::string& fileFullPath, std::string_view text) {
  // Must come before the open, since O_CREAT makes the file but not its folder.
  FileTools::CheckFileAndCreateDirWhenNeeded(fileFullPath);
  const fs::path path = ToPath(fileFullPath);
  // O_APPEND puts each write at the file's current end, even if another process has extended it
  // since the open. The mode 0666 is narrowed by the process's umask.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) ThrowIoError(errno, path);
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // A write may take fewer bytes than offered: if 6 of 10 go out, the next round offers the
    // remaining 4.
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      // Interrupted by a signal before anything was written, so the same bytes are offered again.
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      ThrowIoError(error, path);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // Some file systems report a failed write only on close, so its result counts as part of the
  // append.
  if (::close(fd) != 0) ThrowIoError(errno, path);
}

// Creates the folder, then replaces the content. WriteBinaryFile and AppendAndWriteAllBytes call
// WriteAtomically directly instead, which is why they need an existing folder.
void ReplaceFile(const std::string& fileFullPath, std::span<const std::byte> data) {
  FileTools::CheckFileAndCreateDirWhenNeeded(fileFullPath);
  WriteAtomically(ToPath(fileFullPath), data);
}

}  // namespace

std::vector<std::uint8_t> IO::ReadFile(const std::string& fileFullPath) {
  if (!FileExists(fileFullPath)) throw alder::IOException("File full path is invalid ! ");
  return ReadAllBytes(ToPath(fileFullPath));
}

std::vector<std::uint8_t> IO::ReadBinaryFile(const std::string& fileFullPath) {
  if (!FileExists(fileFullPath))
    throw alder::IOException("ReadBinaryFile path not exist !" + fileFullPath);
  return ReadAllBytes(ToPath(fileFullPath));
}

std::string IO::ReadTextFileContent(const std::string& fileFullPath) {
  if (!FileExists(fileFullPath))
    throw alder::IOException("ReadTextFileContent path not exist !" + fileFullPath);
  return detail::DecodeTextBytes(ReadAllBytes(ToPath(fileFullPath)));
}

std::string IO::ReadTextFileContent(const std::string& folderPath, const std::string& fileName) {
  // Tested apart from the file, so that a missing folder gets its own message. An empty folder
  // path is refused here too, as joining it would leave just the file name, relative to the
  // current folder.
  if (folderPath.empty() || !IsDirectory(ToPath(folderPath))) {
    throw alder::IOException("ReadTextFileContent folder path not exist !" + folderPath);
  }
  return ReadTextFileContent(JoinFolderAndName(folderPath, fileName));
}

void IO::AppendWriteTextFile(const std::string& filePath, const std::string& fileName,
                             std::string_view context) {
  AppendWriteTextFile(JoinFolderAndName(filePath, fileName), context);
}

void IO::AppendWriteTextFile(const std::string& fileFullPath, std::string_view context) {
  // Text and line break go out as one buffer, not as two separate appends.
  AppendToFile(fileFullPath, WithLineBreak(context));
}

void IO::WriteTextFile(const std::string& filePath, const std::string& fileName,
                       std::string_view context, bool append) {
  WriteTextFile(JoinFolderAndName(filePath, fileName), context, append);
}

void IO::WriteTextFile(const std::string& fileFullPath, std::string_view context, bool append) {
  if (append) {
    AppendWriteTextFile(fileFullPath, context);
  } else {
    OverwriteTextFile(fileFullPath, context);
  }
}

void IO::OverwriteTextFile(const std::string& filePath, const std::string& fileName,
                           std::string_view context) {
  OverwriteTextFile(JoinFolderAndName(filePath, fileName), context);
}

void IO::OverwriteTextFile(const std::string& fileFullPath, std::string_view context) {
  const std::string text = WithLineBreak(context);
  // The span only views the characters of the local string, which must therefore live until the
  // write is done.
  ReplaceFile(fileFullPath, std::as_bytes(std::span(text)));
}

void IO::WriteBinaryFile(std::span<const std::uint8_t> context, const std::string& fileFullPath) {
  WriteAtomically(ToPath(fileFullPath), std::as_bytes(context));
}

void IO::WriteFile(std::span<const std::uint8_t> context, const std::string& fileFullPath) {
  ReplaceFile(fileFullPath, std::as_bytes(context));
}

void IO::WriteFile(std::span<const std::uint8_t> context, const std::string& fileFullPath,
                   std::int64_t startPosition) {
  if (startPosition < 0) throw alder::NonNegativeError("startPosition");
  // Nothing of the old content is kept at position 0, so the existing file is not read.
  if (startPosition == 0) return WriteFile(context, fileFullPath);
  std::vector<std::uint8_t> bytes;
  if (FileExists(fileFullPath)) bytes = ReadAllBytes(ToPath(fileFullPath));
  // One call both cuts and pads. With position 4 and 3 new bytes, a 10-byte file is cut to 4 and a
  // 2-byte file gets 2 zero bytes, so both end at 7. A missing file starts empty and gets 4 zero
  // bytes. The whole result is held in memory, so a large position costs that much even for little
  // data.
  bytes.resize(static_cast<std::size_t>(startPosition));
  bytes.insert(bytes.end(), context.begin(), context.end());
  WriteFile(bytes, fileFullPath);
}

std::int64_t IO::AppendAndWriteAllBytes(const std::string& path,
                                        const std::vector<std::vector<std::uint8_t>>& bytesArray) {
  // Gathered in memory first so that the file is replaced in one step. The arrays are appended to
  // each other, not to what the file held before. No arrays at all leave an empty file and return
  // 0.
  std::vector<std::uint8_t> all;
  for (const std::vector<std::uint8_t>& bytes : bytesArray)
    all.insert(all.end(), bytes.begin(), bytes.end());
  WriteAtomically(ToPath(path), std::as_bytes(std::span(all)));
  return static_cast<std::int64_t>(all.size());
}

std::optional<std::vector<std::uint8_t>> IO::ReadIfExists(const std::string& fileFullPath) {
  // An empty path or a folder also gives nullopt, as neither is a file. ReadFormattedBinary passes
  // this on as its own nullopt.
  if (!FileExists(fileFullPath)) return std::nullopt;
  return ReadAllBytes(ToPath(fileFullPath));
}

}  // namespace CorvidFramework::Util
