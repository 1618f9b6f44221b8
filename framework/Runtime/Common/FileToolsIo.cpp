/*
 * Reads, replaces, moves and lists files through POSIX calls and std::filesystem, and turns failed
 * operations into typed exceptions by way of ThrowIoError. Writes and copies share one path: a
 * link as target is resolved, a temporary file is filled beside the result, its permissions are
 * set, and a rename puts it in place. If a step before the rename throws, the destructors close
 * the descriptors and remove the temporary file. The yes-or-no path tests do not throw on a
 * file-system error but answer from what they could find out. The one state shared between calls
 * is the counter behind temporary names.
 */
#include "framework/Runtime/Common/FileToolsIo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <optional>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "engine/core/base/standard_errors.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Core::FileToolsIo {

namespace {

// Closes the descriptor and, unless kept, removes the temporary file it was opened on.
class TemporaryFile {
 public:
  // Creates the file in the target's own folder, because rename() cannot cross file systems. For
  // "data/a.json", process 42 and counter 0 the name is "data/.a.json.42.0.tmp". If this
  // constructor throws, the destructor does not run, and no file has been created by then.
  explicit TemporaryFile(const fs::path& target) {
    // Shared by all threads, hence atomic; the process id in the name keeps separate processes
    // apart.
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Hidden, and short enough to stay a legal name however long the target's name is.
    const std::string name = ToText(target.filename()).substr(0, 200);
    const std::string stem = "." + name + "." + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
      _path = folder / (stem + std::to_string(counter.fetch_add(1)) + ".tmp");
      // O_EXCL makes the open fail when the name exists, so a leftover file is not overwritten and
      // the loop tries the next number.
      _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (_fd >= 0) return;
      if (errno != EEXIST) ThrowIoError(errno, target);
    }
    ThrowIoError(EEXIST, _path);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (_fd >= 0) ::close(_fd);
    if (!_kept) ::unlink(_path.c_str());
  }

  void Write(const std::byte* data, std::size_t size, const fs::path& target) {
    while (size > 0) {
      // write() may take fewer bytes than asked, so the loop moves on by what was accepted and
      // repeats a call cut short by a signal.
      const ssize_t written = ::write(_fd, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        ThrowIoError(errno, target);
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
  }

  // fchmod() applies the mode as given, while the mode passed to open() is reduced by the umask.
  void SetMode(mode_t mode, const fs::path& target) {
    if (::fchmod(_fd, mode) != 0) ThrowIoError(errno, target);
  }

  // Durable contents first, then the one-step swap.
  void RenameOver(const fs::path& target) {
    if (::fsync(_fd) != 0) ThrowIoError(errno, target);
    const int fd = _fd;
    // Cleared before close(), so the destructor does not close the same descriptor a second time
    // if close() reports an error.
    _fd = -1;
    if (::close(fd) != 0) ThrowIoError(errno, target);
    if (::rename(_path.c_str(), target.c_str()) != 0) ThrowIoError(errno, target);
    // Set only after the rename succeeded; until then the destructor deletes the temporary file.
    _kept = true;
  }

 private:
  fs::path _path;
  int _fd = -1;
  bool _kept = false;
};

// A link as target is replaced through: the file it names gets the new contents.
fs::path ResolveTarget(const fs::path& target) {
  // rename() onto a link would replace the link itself. Resolving first also places the temporary
  // file in the folder of the real file.
  if (!IsSymlink(target)) return target;
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(target, error);
  ThrowIfFailed(error, target);
  return resolved;
}

// Follows links, and gives nullopt for a missing path or anything but a regular file. The mask
// drops the file type bits: 0100644 becomes 0644.
std::optional<mode_t> ModeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return info.st_mode & 07777;
}

// Owns one descriptor. Copying is disabled because two destructors would close it twice.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const fs::path& path)
      : _path(path), _fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (_fd < 0) ThrowIoError(errno, path);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() { ::close(_fd); }

  // 0 at the end.
  std::size_t Read(void* buffer, std::size_t size) {
    for (;;) {
      const ssize_t got = ::read(_fd, buffer, size);
      // May be less than size before the end is reached, so callers loop until they get 0.
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) ThrowIoError(errno, _path);
    }
  }

  std::size_t SizeHint() const {
    struct stat info {};
    return ::fstat(_fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size)
                                                        : 0;
  }

 private:
  fs::path _path;
  int _fd;
};

}  // namespace

fs::path ToPath(std::string_view utf8) {
  if (utf8.empty()) throw alder::ArgumentException("The path is empty.", "path");
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ToText(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void ThrowIoError(int error, const fs::path& path, bool isDirectory) {
  const std::string text = ToText(path);
  switch (error) {
    case ENOENT: {
      const fs::path folder = path.parent_path();
      // With "a/b.txt", a missing folder a gives the directory error, while a missing b.txt inside
      // an existing a gives the file error. A bare name has no parent to test and gives the file
      // error.
      if (isDirectory || (!folder.empty() && !IsDirectory(folder))) {
        throw alder::DirectoryNotFoundException(
            alder::Format("Could not find a part of the path '{0}'.", text));
      }
      throw alder::FileNotFoundException(alder::Format("Could not find file '{0}'.", text), text);
    }
    case EACCES:
    case EPERM:
      throw alder::PathAccessDeniedError(text);
    case EEXIST:
      throw alder::IOException(alder::Format("The file '{0}' already exists.", text));
    default:
      throw alder::IOException(
          alder::Format("{0} : '{1}'", std::generic_category().message(error), text));
  }
}

bool IsFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return fs::exists(status) && !fs::is_directory(status);
}

bool IsDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool IsSymlink(const fs::path& path) {
  std::error_code error;
  // symlink_status() looks at the link itself, so a dangling link also counts.
  return fs::is_symlink(fs::symlink_status(path, error));
}

// weakly_canonical() accepts a path whose last parts do not exist yet, so a target still to be
// created can be compared. Two hard links to one file have different paths and count as different
// here.
bool IsSamePath(const fs::path& a, const fs::path& b) {
  std::error_code errorA;
  std::error_code errorB;
  const fs::path resolvedA = fs::weakly_canonical(fs::absolute(a, errorA), errorA);
  const fs::path resolvedB = fs::weakly_canonical(fs::absolute(b, errorB), errorB);
  if (errorA || errorB) return a.lexically_normal() == b.lexically_normal();
  return resolvedA == resolvedB;
}

void ResetAttributes(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::is_regular_file(status)) return;
  // Only the owner's write bit is ever added: 0444 becomes 0644, and a file its owner can already
  // write is left alone.
  if ((status.permissions() & fs::perms::owner_write) != fs::perms::none) return;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
  ThrowIfFailed(error, path);
}

void CreateDirectories(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  ThrowIfFailed(error, folder, true);
}

std::vector<std::uint8_t> ReadAllBytes(const fs::path& path) {
  ReadOnlyFile file(path);
  // One buffer of the file's size, and the end found by a read into a small one: growing the
  // full buffer to learn that nothing follows would cost twice the file.
  std::vector<std::uint8_t> bytes(file.SizeHint());
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const std::size_t got = file.Read(bytes.data() + filled, bytes.size() - filled);
    // The file became shorter after its size was taken; the unused tail is cut off below.
    if (got == 0) break;
    filled += got;
  }
  if (filled < bytes.size()) {
    bytes.resize(filled);
    return bytes;
  }
  // Pipes and /proc files report no size, and a file may grow while it is read: the rest comes
  // in steps of growing size.
  std::array<std::uint8_t, 16 * 1024> probe;
  for (;;) {
    const std::size_t got = file.Read(probe.data(), probe.size());
    if (got == 0) break;
    // Capacity at least doubles when it runs out, for example 16384, 32768, 65536 for a source
    // without a size, so the bytes are not moved again on each read.
    if (bytes.capacity() - bytes.size() < got)
      bytes.reserve(std::max(bytes.size() + got, bytes.capacity() * 2));
    bytes.insert(bytes.end(), probe.begin(), probe.begin() + static_cast<std::ptrdiff_t>(got));
  }
  return bytes;
}

// The buffer is reused, so onChunk must not keep the pointer after it returns. An empty file
// causes no call.
void ReadChunks(const fs::path& path,
                const std::function<void(const std::uint8_t*, std::size_t)>& onChunk) {
  ReadOnlyFile file(path);
  std::vector<std::uint8_t> buffer(64 * 1024);
  while (const std::size_t got = file.Read(buffer.data(), buffer.size()))
    onChunk(buffer.data(), got);
}

void WriteAtomically(const fs::path& target, std::span<const std::byte> data) {
  const fs::path resolved = ResolveTarget(target);
  TemporaryFile temporary(resolved);
  // A new target keeps the mode it was created with, 0666 less the umask. An existing one keeps
  // its own plus owner write, so 0444 becomes 0644.
  if (auto mode = ModeOf(resolved)) temporary.SetMode(*mode | S_IWUSR, target);
  temporary.Write(data.data(), data.size(), target);
  temporary.RenameOver(resolved);
}

void CopyAtomically(const fs::path& source, const fs::path& target) {
  // Opened first, so an unreadable source fails before a temporary file is made.
  ReadOnlyFile input(source);
  const fs::path resolved = ResolveTarget(target);
  TemporaryFile temporary(resolved);
  // A read-only mode does not stop the writes below, since the descriptor is already open for
  // writing.
  if (auto mode = ModeOf(source)) temporary.SetMode(*mode, target);
  std::vector<std::byte> buffer(64 * 1024);
  while (const std::size_t got = input.Read(buffer.data(), buffer.size()))
    temporary.Write(buffer.data(), got, target);
  temporary.RenameOver(resolved);
}

void MoveReplacing(const fs::path& source, const fs::path& target) {
  if (IsSamePath(source, target)) return;
  // rename() between two links of one file does nothing; the managed move leaves only the target.
  std::error_code error;
  if (IsFile(target) && !IsSymlink(source) && !IsSymlink(target) &&
      fs::equivalent(source, target, error)) {
    fs::remove(source, error);
    ThrowIfFailed(error, source);
    return;
  }
  if (::rename(source.c_str(), target.c_str()) == 0) return;
  // EXDEV means the two paths lie on different file systems; other errors are final.
  if (errno != EXDEV) ThrowIoError(errno, target);
  CopyAtomically(source, target);
  // Removed only once the copy is in place, so a failure before this leaves the source intact.
  fs::remove(source, error);
  ThrowIfFailed(error, source);
}

// The whole listing is collected before it is returned, so callers may delete or create entries
// while they go through it. An error midway throws rather than giving a partial list.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(*it);
  }
  ThrowIfFailed(error, folder, true);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) {
              return a.path() < b.path();
            });
  return entries;
}

bool IsRealDirectory(const fs::directory_entry& entry) {
  std::error_code error;
  // is_directory() follows links, hence the second test.
  return entry.is_directory(error) && !entry.is_symlink(error);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test comes first because the subtraction would wrap for a shorter text. An empty
  // suffix matches any text.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool EndsWithAny(std::string_view text, const std::vector<std::string>& suffixes) {
  return std::any_of(suffixes.begin(), suffixes.end(),
                     [&](const std::string& s) { return EndsWith(text, s); });
}

std::string ErrorMessage(const std::exception& error) {
  if (const auto* managed = dynamic_cast<const alder::Exception*>(&error))
    return managed->Message();
  return error.what();
}

}  // namespace CorvidFramework::Core::FileToolsIo
