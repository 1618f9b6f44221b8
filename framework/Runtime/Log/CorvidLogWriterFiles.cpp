// The files of CorvidLogWriter: naming, retention, opening and batch writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "framework/Runtime/Log/CorvidLogWriter.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Days since 0001-01-01 of a "log-<year>-<month>-<day>.txt" name; nothing for any other name.
std::optional<std::int64_t> LogFileDay(std::string_view name) {
  constexpr std::string_view prefix = "log-";
  constexpr std::string_view suffix = ".txt";
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix))
    return std::nullopt;
  std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  int parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    const char* end = rest.data() + rest.size();
    auto [next, error] = std::from_chars(rest.data(), end, parts[i]);
    if (error != std::errc() || next == rest.data()) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(next - rest.data()));
    if (i < 2) {
      if (rest.empty() || rest.front() != '-') return std::nullopt;
      rest.remove_prefix(1);
    }
  }
  if (!rest.empty()) return std::nullopt;
  const int year = parts[0], month = parts[1], day = parts[2];
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > alder::DateTime::DaysInMonth(year, month))
    return std::nullopt;
  return alder::DaysFromCivil(year, month, day);
}

// False when the file cannot be cut (a device, say).
bool CutBack(int fd, off_t size) noexcept { return size >= 0 && ::ftruncate(fd, size) == 0; }

struct DatedLogFile {
  std::int64_t day;
  std::filesystem::path path;
};

}  // namespace

std::string CorvidLogWriter::LogFileName(int year, int month, int day) {
  return "log-" + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
         ".txt";
}

void CorvidLogWriter::ReportFileError(std::string_view format, const std::string& path, int error) {
  LogCorvid::LogError(format, LogCorvid::Args{path, std::generic_category().message(error)});
}

// The folder listing's order says nothing about age (and on Linux is arbitrary), so the files
// are ordered by the date in their names.
void CorvidLogWriter::DeleteOldLogFiles(const std::string& folder, int year, int month, int day) {
  namespace fs = std::filesystem;
  std::vector<DatedLogFile> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (auto fileDay = LogFileDay(it->path().filename().string()))
      files.push_back({*fileDay, it->path()});
  }
  if (files.size() <= static_cast<std::size_t>(MAX_LOG_FILE_CNT)) return;
  std::sort(files.begin(), files.end(), [](const DatedLogFile& a, const DatedLogFile& b) {
    return a.day != b.day ? a.day < b.day : a.path < b.path;
  });
  const std::int64_t today = alder::DaysFromCivil(year, month, day);
  std::size_t excess = files.size() - static_cast<std::size_t>(MAX_LOG_FILE_CNT);
  for (const DatedLogFile& file : files) {
    if (excess == 0) break;
    if (file.day == today) continue;
    --excess;
    std::error_code removeError;
    if (!fs::remove(file.path, removeError) && removeError)
      ReportFileError("旧日志文件删除失败：{0}，{1}", file.path.string(), removeError.value());
  }
}

void CorvidLogWriter::OpenLogFile(const std::string& path) {
  CloseLogFile();
  _filePath = path;
  writer = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (writer < 0) {
    // The game runs on without a file; the passes drop what they would have written.
    ReportFileError("日志文件打开失败：{0}，{1}", path, errno);
    return;
  }
  struct stat info {};
  if (::fstat(writer, &info) == 0 && info.st_size == 0) {
    _writeBuffer.assign(kByteOrderMark);
    FlushBuffer();
  }
}

void CorvidLogWriter::CloseLogFile() noexcept {
  if (writer >= 0) ::close(writer);
  writer = -1;
}

void CorvidLogWriter::FlushBuffer() {
  if (_writeBuffer.empty()) return;
  if (writer < 0) {
    _writeBuffer.clear();
    return;
  }
  const off_t sizeBefore = ::lseek(writer, 0, SEEK_END);
  const char* data = _writeBuffer.data();
  std::size_t left = _writeBuffer.size();
  int error = 0;
  while (left > 0) {
    const ssize_t written = ::write(writer, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written < 0 ? errno : EIO;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  _writeBuffer.clear();
  if (error == 0) {
    _writeFailureReported = false;
    return;
  }
  // A batch lands whole or not at all: a torn line would glue itself to the next one. (A file
  // that cannot be cut back, such as a device, keeps what reached it.)
  CutBack(writer, sizeBefore);
  if (_writeFailureReported) return;
  _writeFailureReported = true;
  ReportFileError("日志文件写入失败：{0}，{1}", _filePath, error);
}

}  // namespace CorvidFramework::Core
