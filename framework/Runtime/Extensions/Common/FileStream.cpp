/*
 * Maps each stream operation to system calls on one file descriptor. The position lives in the
 * descriptor, not in the object, so Read, Write and Seek all move the same offset and nothing has
 * to be kept in step. A negative descriptor means closed, which the operations test before they
 * touch the file. Failed calls pass their errno to FileToolsIo, which raises the error for the
 * path.
 */
#include "framework/Runtime/Extensions/Common/FileStream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"

namespace CorvidFramework {

namespace {

const char* ModeName(FileMode mode) {
  switch (mode) {
    case FileMode::CreateNew:
      return "CreateNew";
    case FileMode::Create:
      return "Create";
    case FileMode::Open:
      return "Open";
    case FileMode::OpenOrCreate:
      return "OpenOrCreate";
    case FileMode::Truncate:
      return "Truncate";
    case FileMode::Append:
      return "Append";
  }
  return "?";
}

int OpenFlags(FileMode mode, FileAccess access) {
  int flags = access == FileAccess::Read    ? O_RDONLY
              : access == FileAccess::Write ? O_WRONLY
                                            : O_RDWR;
  switch (mode) {
    case FileMode::CreateNew:
      // O_EXCL makes the open fail if the file exists, with the test and the creation as one
      // atomic step.
      flags |= O_CREAT | O_EXCL;
      break;
    case FileMode::Create:
      flags |= O_CREAT | O_TRUNC;
      break;
    case FileMode::Open:
      break;
    // Append opens like OpenOrCreate, without O_APPEND: the constructor moves to the end once, and
    // a later Seek also moves where writes go.
    case FileMode::OpenOrCreate:
    case FileMode::Append:
      flags |= O_CREAT;
      break;
    case FileMode::Truncate:
      flags |= O_TRUNC;
      break;
  }
  // O_CLOEXEC keeps the descriptor from leaking into programs started through exec.
  return flags | O_CLOEXEC;
}

}  // namespace

FileStream::FileStream(const std::string& path, FileMode mode)
    : FileStream(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite) {
}

FileStream::FileStream(const std::string& path, FileMode mode, FileAccess access)
    : _path(path), _access(access) {
  // The combinations are checked before the open, so a rejected one neither creates nor empties a
  // file.
  const bool writes = access == FileAccess::Write || access == FileAccess::ReadWrite;
  if (!writes && mode != FileMode::Open && mode != FileMode::OpenOrCreate) {
    throw alder::ArgumentException(
        alder::Format("Combining FileMode: {0} with FileAccess: Read is invalid.", ModeName(mode)),
        "access");
  }
  if (mode == FileMode::Append && access == FileAccess::ReadWrite) {
    throw alder::ArgumentException(
        "Combining FileMode: Append with FileAccess: ReadWrite is invalid.", "access");
  }
  const std::filesystem::path target = Core::FileToolsIo::ToPath(path);
  // Opening a directory for reading can succeed at the system level, so it has to be refused here.
  if (Core::FileToolsIo::IsDirectory(target)) {
    throw alder::PathAccessDeniedError(path);
  }
  // The process's umask takes permission bits away from 0666 when a file is created.
  _descriptor = ::open(target.c_str(), OpenFlags(mode, access), 0666);
  if (_descriptor < 0) Core::FileToolsIo::ThrowIoError(errno, target);
  if (mode == FileMode::Append && ::lseek(_descriptor, 0, SEEK_END) < 0) ThrowSystemError(errno);
}

FileStream::~FileStream() { Close(); }

bool FileStream::CanRead() const noexcept {
  return _descriptor >= 0 && _access != FileAccess::Write;
}

bool FileStream::CanWrite() const noexcept {
  return _descriptor >= 0 && _access != FileAccess::Read;
}

void FileStream::CheckOpen() const {
  if (_descriptor < 0) throw alder::ObjectDisposedException("", "Cannot access a closed file.");
}

// The number comes in as an argument so that it is fixed before the path conversion, which could
// change errno.
void FileStream::ThrowSystemError(int error) const {
  Core::FileToolsIo::ThrowIoError(error, Core::FileToolsIo::ToPath(_path));
}

// Asked of the system on each call, so changes made through other handles are seen.
std::int64_t FileStream::Length() const {
  CheckOpen();
  struct stat status {};
  if (::fstat(_descriptor, &status) != 0) ThrowSystemError(errno);
  return status.st_size;
}

std::int64_t FileStream::Position() const {
  CheckOpen();
  // Moving by 0 from the current position reports the offset without changing it.
  const off_t position = ::lseek(_descriptor, 0, SEEK_CUR);
  if (position < 0) ThrowSystemError(errno);
  return position;
}

void FileStream::set_Position(std::int64_t value) {
  if (value < 0) detail::ThrowNegativeNumber("value");
  Seek(value, SeekOrigin::Begin);
}

// With length 100, -10 from End gives 90, while -101 gives -1 and throws with the position
// unmoved. A target past the end is accepted; the file grows only when something is written there.
std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
  CheckOpen();
  const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                            : origin == SeekOrigin::Current ? Position()
                                                            : Length();
  // Added unsigned: an offset near the 64-bit limit must not be signed overflow.
  const auto target = static_cast<std::int64_t>(static_cast<std::uint64_t>(base) +
                                                static_cast<std::uint64_t>(offset));
  // Also catches a sum past the 64-bit limit, which wraps to a negative value.
  if (target < 0) detail::ThrowSeekBeforeBegin();
  if (::lseek(_descriptor, target, SEEK_SET) < 0) ThrowSystemError(errno);
  return target;
}

void FileStream::SetLength(std::int64_t value) {
  if (value < 0) detail::ThrowNegativeNumber("value");
  CheckOpen();
  if (!CanWrite()) detail::ThrowUnwritable();
  // ftruncate leaves the offset alone, so it is pulled back by hand: at position 80 a cut to 50
  // moves it to 50, while position 20 stays.
  const std::int64_t position = Position();
  if (::ftruncate(_descriptor, value) != 0) ThrowSystemError(errno);
  if (position > value) Seek(value, SeekOrigin::Begin);
}

// May return fewer bytes than asked for, so callers needing a full buffer must loop. A call
// interrupted by a signal is repeated.
std::size_t FileStream::Read(std::span<std::uint8_t> buffer) {
  CheckOpen();
  if (!CanRead()) detail::ThrowUnreadable();
  while (true) {
    const ssize_t got = ::read(_descriptor, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) ThrowSystemError(errno);
  }
}

// The system may take only part of the data: if 300 of 1000 bytes go out, the next call starts at
// byte 300 with 700 left. On an error, the bytes already written stay in the file.
void FileStream::Write(std::span<const std::uint8_t> buffer) {
  CheckOpen();
  if (!CanWrite()) detail::ThrowUnwritable();
  std::size_t written = 0;
  while (written < buffer.size()) {
    const ssize_t put = ::write(_descriptor, buffer.data() + written, buffer.size() - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(errno);
    }
    written += static_cast<std::size_t>(put);
  }
}

void FileStream::Flush() { CheckOpen(); }

void FileStream::Close() {
  if (_descriptor < 0) return;
  ::close(_descriptor);
  // Marks the stream closed; a second close could otherwise hit a descriptor number the system has
  // since given to another file.
  _descriptor = -1;
}

}  // namespace CorvidFramework
