/*
 * Learns file sizes from the Content-Length header of HEAD requests, without fetching the bodies.
 * Both public methods start a routine that yields to FileSizeRoutine, one file at a time, and
 * reads the result from a shared integer. The callback runs as the last step of that routine, with
 * -1 standing for an unknown size.
 */
#include "framework/Runtime/Download/DefaultDownloadRequester.hpp"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/threads/main_thread.hpp"
#include "engine/web/web_request.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Core {

namespace {

// A signed 64-bit decimal integer, blanks around it allowed.
std::optional<std::int64_t> ParseLength(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // std::from_chars takes a minus sign but not a plus, so a leading plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12 34" stops at the blank and is refused, as is a value
  // beyond 64 bits.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void DefaultDownloadRequester::GetUriFileSizeAsync(const std::string& uri, SizeCallback callback) {
  ALDER_ASSERT_MAIN_THREAD();
  // The routine takes its own copy of uri, as the caller's string may be gone before the answer
  // comes.
  Util::Alder::StartCoroutine(OneFileRoutine(uri, std::move(callback)));
}

void DefaultDownloadRequester::GetUriFilesSizeAsync(const std::vector<std::string>& uris,
                                                    SizeCallback callback) {
  ALDER_ASSERT_MAIN_THREAD();
  Util::Alder::StartCoroutine(FilesSizeRoutine(uris, std::move(callback)));
}

alder::Routine DefaultDownloadRequester::FileSizeRoutine(std::string uri,
                                                         std::shared_ptr<std::int64_t> size) {
  alder::WebRequest request = alder::WebRequest::Head(std::move(uri));
  request.SendWebRequest();
  co_yield request;
  *size = -1;
  const alder::WebRequestResult result = request.result();
  if (result == alder::WebRequestResult::ConnectionError ||
      result == alder::WebRequestResult::ProtocolError) {
    LogCorvid::LogError("检索文件大小时出错: " + request.error());
  } else {
    const std::optional<std::string> header = request.GetResponseHeader("Content-Length");
    const std::optional<std::int64_t> length = header ? ParseLength(*header) : std::nullopt;
    if (length) {
      *size = *length;
    } else {
      LogCorvid::LogError("Content-Length 标头找不到或无效: " + request.error());
    }
  }
  request.Dispose();
}

alder::Routine DefaultDownloadRequester::OneFileRoutine(std::string uri, SizeCallback callback) {
  // The size travels through this shared slot, which both routines keep alive while they hold it.
  auto size = std::make_shared<std::int64_t>(-1);
  co_yield FileSizeRoutine(std::move(uri), size);
  if (callback) callback(*size);
}

alder::Routine DefaultDownloadRequester::FilesSizeRoutine(std::vector<std::string> uris,
                                                          SizeCallback callback) {
  std::int64_t total = 0;
  bool anyLearned = false;
  // FileSizeRoutine resets the slot before judging each answer, so a failed file can't have the
  // previous size counted again.
  auto size = std::make_shared<std::int64_t>(-1);
  for (std::string& uri : uris) {
    co_yield FileSizeRoutine(std::move(uri), size);
    // Answers of 100, a failure and 50 total 150; an empty list totals 0.
    if (*size >= 0) {
      total += *size;
      anyLearned = true;
    }
  }
  // Not one size learned is no size at all, not an empty total.
  if (!uris.empty() && !anyLearned) total = -1;
  if (callback) callback(total);
}

}  // namespace CorvidFramework::Core
