#include "framework/Runtime/Download/DownloadTransferCheck.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace CorvidFramework::Core::detail {

namespace {

namespace fs = std::filesystem;

std::optional<std::int64_t> ParseNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty() || value < 0)
    return std::nullopt;
  return value;
}

std::string WriteError(const std::string& path, const std::string& reason) {
  return "Could not write the downloaded file " + path + ": " + reason;
}

// Drops whatever follows the first `length` bytes of the file (nothing when it is not longer).
void CutBack(const std::string& path, std::uint64_t length) {
  std::error_code error;
  if (DownloadFileLength(path) > length) fs::resize_file(path, length, error);
}

// Makes the file's last `tail` bytes its whole content: the body that a server ignoring Range
// sent from byte 0 was appended behind the bytes of the earlier, cut-off attempt.
bool KeepTail(const std::string& path, std::uint64_t tail, std::string& errorMessage) {
  const std::uint64_t length = DownloadFileLength(path);
  if (length == tail) return true;
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (!file) {
    errorMessage = WriteError(path, std::error_code(errno, std::generic_category()).message());
    return false;
  }
  std::vector<char> buffer(1 << 20);
  const std::uint64_t skip = length - tail;
  bool ok = true;
  for (std::uint64_t done = 0; ok && done < tail;) {
    const std::size_t chunk =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), tail - done));
    ok = std::fseek(file, static_cast<long>(skip + done), SEEK_SET) == 0 &&
         std::fread(buffer.data(), 1, chunk, file) == chunk &&
         std::fseek(file, static_cast<long>(done), SEEK_SET) == 0 &&
         std::fwrite(buffer.data(), 1, chunk, file) == chunk;
    done += chunk;
  }
  const int savedErrno = errno;
  ok = std::fclose(file) == 0 && ok;
  std::error_code error;
  if (ok) fs::resize_file(path, tail, error);
  if (!ok || error) {
    errorMessage = WriteError(
        path, (error ? error : std::error_code(savedErrno, std::generic_category())).message());
    return false;
  }
  return true;
}

}  // namespace

std::uint64_t DownloadFileLength(const std::string& path) {
  std::error_code error;
  const auto length = fs::file_size(path, error);
  return error ? 0 : static_cast<std::uint64_t>(length);
}

std::optional<ContentRange> ParseContentRange(const std::string& value) {
  std::string_view text(value);
  constexpr std::string_view unit = "bytes ";
  if (!text.starts_with(unit)) return std::nullopt;
  text.remove_prefix(unit.size());
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view range = text.substr(0, slash);
  const std::string_view total = text.substr(slash + 1);
  ContentRange parsed;
  if (total != "*") {
    parsed.total = ParseNumber(total);
    if (!parsed.total) return std::nullopt;
  }
  if (range != "*") {
    const auto dash = range.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    parsed.first = ParseNumber(range.substr(0, dash));
    if (!parsed.first || !ParseNumber(range.substr(dash + 1))) return std::nullopt;
  }
  return parsed;
}

TransferOutcome CheckTransfer(const alder::WebRequest& request, const DownloadTask& task,
                              std::uint64_t lengthBefore) {
  const long code = request.responseCode();
  const std::uint64_t received = request.downloadedBytes();
  // What the file held before the request that must still be there after it.
  const std::uint64_t keptLength = task.DownloadAppend ? lengthBefore : 0;
  const std::optional<std::string> contentRange = request.GetResponseHeader("Content-Range");
  const std::optional<ContentRange> range =
      contentRange ? ParseContentRange(*contentRange) : std::nullopt;

  // Asked for the bytes from the file's end onward: nothing is missing. (The error page of an
  // error answer never reaches the file.)
  if (request.result() == alder::WebRequestResult::ProtocolError && code == 416 && range &&
      !range->first && range->total == task.DownloadByteOffset) {
    return {true, 0, {}};
  }
  if (request.result() != alder::WebRequestResult::Success)
    return {false, received, request.error()};
  if (code < 200 || code > 299)
    return {false, received, "Unexpected response code: " + std::to_string(code)};
  if (code == 206 && (!range || range->first != task.DownloadByteOffset)) {
    // Bytes from somewhere else than asked: appended, they would corrupt the file.
    if (task.DownloadAppend) CutBack(task.DownloadPath, keptLength);
    return {false, received,
            "Content-Range does not start at byte " + std::to_string(task.DownloadByteOffset) +
                ": " + contentRange.value_or("")};
  }
  const std::uint64_t written = DownloadFileLength(task.DownloadPath);
  if (written != keptLength + received) {
    return {
        false, received,
        WriteError(task.DownloadPath, "it holds " + std::to_string(written) + " bytes instead of " +
                                          std::to_string(keptLength + received))};
  }
  // The server ignored Range and sent the whole file: it replaces the earlier bytes.
  if (code == 200 && task.DownloadAppend && task.DownloadByteOffset > 0) {
    std::string errorMessage;
    if (!KeepTail(task.DownloadPath, received, errorMessage))
      return {false, received, std::move(errorMessage)};
  }
  return {true, received, {}};
}

}  // namespace CorvidFramework::Core::detail
