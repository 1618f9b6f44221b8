/*
 * Turns one zip entry at a time into a folder or a file below a destination root. Prepare asks
 * ResolveEntryTarget where the entry may land, makes a folder at once, and for a file clears the
 * target and opens the entry's data; Write then copies that data out through NewFile, which
 * unlinks a partial file on failure. Prepare has to come before Write, because NewFile refuses a
 * target that already exists. The landing place is worked out on path text first, and the file
 * system is asked only about links on the way down.
 */
#include "framework/Runtime/Utility/UtilZipExtraction.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Utility/UtilZipHelper.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Util::detail {

using namespace Core::FileToolsIo;
using Core::FileTools;

namespace {

// Empty text counts as blank too, since the search finds nothing in it.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

// Something is there, be it a file, a link (dangling or not) or anything else but a folder.
bool SomethingAt(const fs::path& path) { return IsFile(path) || IsSymlink(path); }

// Written only once it was created by us; removed again unless the copy completes.
class NewFile {
 public:
  explicit NewFile(const fs::path& path) : _path(path) {
    // O_EXCL with O_NOFOLLOW: a link that appeared at the target is never written through.
    _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Throwing from the constructor means the destructor never runs, so a file that already stood
    // at this path is not unlinked.
    if (_fd < 0) ThrowIoError(errno, path);
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() {
    if (_fd >= 0) ::close(_fd);
    if (!_complete) ::unlink(_path.c_str());
  }

  void Write(const char* data, std::size_t size) {
    while (size > 0) {
      // A write may take fewer bytes than asked, so the loop advances by what was taken; after
      // EINTR the same range is tried again.
      const ssize_t written = ::write(_fd, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        ThrowIoError(errno, _path);
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
  }

  void Close() {
    // The descriptor is given up before the close, so the destructor cannot close the same number
    // twice. If close reports an error, _complete stays false and the file is unlinked.
    const int fd = std::exchange(_fd, -1);
    if (::close(fd) != 0) ThrowIoError(errno, _path);
    _complete = true;
  }

 private:
  fs::path _path;
  int _fd = -1;
  bool _complete = false;
};

}  // namespace

EntryTarget ResolveEntryTarget(const fs::path& root, std::string_view name, bool isLink) {
  if (isLink || name.empty() || name.front() == '/') return {};
  const bool isFolder = name.back() == '/';
  if (!isFolder) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "a.txt" is taken whole.
    const std::string_view fileName = name.substr(name.rfind('/') + 1);
    if (IsBlank(fileName) || fileName == "." || fileName == "..") return {};
  }
  const fs::path entry = ToPath(name);
  if (entry.is_absolute() || entry.has_root_name()) return {};

  // With root /out, "a/../b/c.txt" gives /out/b/c.txt and the relative path b/c.txt; "../x" gives
  // /x, whose relative path begins with ".." and is skipped.
  const fs::path target = (root / entry).lexically_normal();
  const fs::path relative = target.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return {};
  if (relative == ".") return isFolder ? EntryTarget{EntryAction::Folder, root} : EntryTarget{};

  std::vector<fs::path> steps;
  for (const fs::path& step : relative) {
    if (!step.empty()) steps.push_back(step);
  }
  // The folders on the way down must be real ones: a link there could lead anywhere.
  fs::path onTheWay = root;
  // For the file b/c.txt only b is checked, as Prepare deals with what stands at the file itself;
  // a folder entry has its last step checked too. The relative path is neither empty nor "." here,
  // so there is at least one step to subtract from.
  const std::size_t folders = isFolder ? steps.size() : steps.size() - 1;
  for (std::size_t i = 0; i < folders; ++i) {
    onTheWay /= steps[i];
    if (IsSymlink(onTheWay)) return {};
  }
  fs::path landing = root;
  for (const fs::path& step : steps) landing /= step;
  return {isFolder ? EntryAction::Folder : EntryAction::File, landing};
}

std::string FullErrorText(const std::exception& error) {
  if (const auto* managed = dynamic_cast<const alder::Exception*>(&error))
    return managed->ToString();
  return alder::ExceptionTypeName(error) + ": " + error.what();
}

ArchiveExtraction::ArchiveExtraction(const fs::path& archive, const fs::path& destination,
                                     const std::string& password, bool coverFile)
    : _reader(archive, password), _root(destination), _coverFile(coverFile) {}

std::optional<ArchiveExtraction::PendingFile> ArchiveExtraction::Prepare(std::int64_t index) {
  const ZipArchiveReader::EntryInfo entry = _reader.Entry(index);
  const EntryTarget target = ResolveEntryTarget(_root, entry.name, entry.isLink);
  switch (target.action) {
    case EntryAction::Skip:
      return std::nullopt;
    case EntryAction::Folder:
      FileTools::CheckDirAndCreateWhenNeeded(ToText(target.path));
      return std::nullopt;
    case EntryAction::File:
      break;
  }
  if (SomethingAt(target.path)) {
    if (!_coverFile) return std::nullopt;
    FileTools::SafeDeleteFile(ToText(target.path));
    // Still there after the delete: the entry is skipped, since the O_EXCL open in NewFile would
    // fail on it.
    if (SomethingAt(target.path)) return std::nullopt;
  }
  return PendingFile{_reader.Open(index, entry.name), target.path};
}

void ArchiveExtraction::Write(PendingFile& file) {
  // Archives need not list a file's folders as entries of their own.
  const fs::path folder = file.target.parent_path();
  if (!IsDirectory(folder)) CreateDirectories(folder);
  NewFile output(file.target);
  std::array<char, ZipHelper::BufferSize> buffer;
  while (const std::size_t got = file.data.Read(buffer.data(), buffer.size()))
    output.Write(buffer.data(), got);
  output.Close();
}

}  // namespace CorvidFramework::Util::detail
