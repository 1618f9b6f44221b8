/*
 * Performs blocking HTTP GET requests with libcurl. HttpGet checks the URL, sets up an easy handle
 * whose callbacks collect the body and the reason phrase in a Transfer, and runs it directly or,
 * when a cancellation is given, on a multi handle that another thread can wake. Transfer failures
 * become exceptions, while an HTTP error status comes back as an ordinary response; DownloadText
 * is what turns such a status into an exception and decodes the body to text.
 */
#include "framework/Runtime/Utility/Internal/HttpGet.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/Internal/UrlReference.hpp"
#include "framework/Runtime/Utility/UtilIOText.hpp"
#include "framework/Runtime/Utility/UtilWebException.hpp"

namespace CorvidFramework::Util::Internal {

namespace {

// A long because curl_easy_setopt is variadic and reads this option as a long.
constexpr long kMaxRedirects = 50;
constexpr const char* kSpokenProtocols = "http,https";

struct EasyHandleDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

// What the callbacks share with HttpGet through libcurl's user pointer. It refers to the caller's
// options, which must outlive the transfer.
struct Transfer {
  const HttpGetOptions& options;
  std::string body;
  std::string reasonPhrase;
  bool bodyTooLong = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Reporting the bytes as consumed lets the transfer finish although nothing is stored.
  if (!transfer.options.keepBody) return bytes;
  // Compared with the room left, not by adding, so the sum cannot overflow; the stored body never
  // exceeds the limit, so the subtraction cannot wrap. With a limit of 10 and 8 bytes stored, a
  // chunk of 3 is refused.
  if (bytes > transfer.options.maxBodyBytes - transfer.body.size()) {
    transfer.bodyTooLong = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// Keeps the reason phrase of the latest status line; a redirect's is replaced by the next one.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
      line.remove_suffix(1);
    // "HTTP/1.1 404 Not Found" gives "Not Found". "HTTP/2 200" has no second space and gives an
    // empty phrase.
    const std::size_t versionEnd = line.find(' ');
    const std::size_t codeEnd =
        versionEnd == std::string_view::npos ? versionEnd : line.find(' ', versionEnd + 1);
    transfer.reasonPhrase =
        codeEnd == std::string_view::npos ? std::string() : std::string(line.substr(codeEnd + 1));
  }
  return size * count;
}

std::string HostOf(const std::string& url) {
  const std::optional<UrlParts> parts = ParseAbsoluteUrl(url);
  return parts ? parts->host : url;
}

// Translates a libcurl failure into the exception callers see. Only the redirect case passes on
// lastStatus, since there a server has answered.
[[noreturn]] void ThrowTransferError(CURLcode code, const Transfer& transfer,
                                     const std::string& url, int lastStatus) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      throw alder::NotSupportedException(kUnknownSchemeText);
    case CURLE_URL_MALFORMAT:
      throw alder::FormatException(kBadUriText);
    case CURLE_COULDNT_RESOLVE_HOST:
      throw WebException("The remote name could not be resolved: '" + HostOf(url) + "'",
                         WebExceptionStatus::NameResolutionFailure);
    case CURLE_COULDNT_CONNECT:
      throw WebException(kConnectFailureText, WebExceptionStatus::ConnectFailure);
    case CURLE_OPERATION_TIMEDOUT:
      throw WebException(kTimeoutText, WebExceptionStatus::Timeout);
    case CURLE_SEND_ERROR:
      throw WebException(
          "The underlying connection was closed: An unexpected error occurred on a send.",
          WebExceptionStatus::SendFailure);
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      throw WebException(
          "The underlying connection was closed: An unexpected error occurred on a receive.",
          WebExceptionStatus::ReceiveFailure);
    case CURLE_TOO_MANY_REDIRECTS:
      throw WebException("Too many automatic redirections were attempted.",
                         WebExceptionStatus::ProtocolError, lastStatus);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      throw WebException("The request was aborted: Could not create SSL/TLS secure channel.",
                         WebExceptionStatus::SecureChannelFailure);
    case CURLE_WRITE_ERROR:
      // libcurl reports just a failed write; the flag set by OnBody tells an oversized body from
      // other write errors, which fall through to the general case.
      if (transfer.bodyTooLong)
        throw WebException(kMessageTooLongText, WebExceptionStatus::MessageLengthLimitExceeded);
      [[fallthrough]];
    default:
      throw WebException(curl_easy_strerror(code), WebExceptionStatus::UnknownError);
  }
}

// Refuses what libcurl would guess at: a text without a scheme is no URL here.
void CheckUrl(const std::string& url) {
  if (url.empty()) throw alder::FormatException(kEmptyUriText);
  // libcurl reads up to the first zero byte and would request a shorter URL.
  if (url.find('\0') != std::string::npos) throw alder::FormatException(kBadUriText);
  const std::optional<UrlParts> parts = ParseAbsoluteUrl(url);
  if (!parts) throw alder::FormatException(kBadUriText);
  if (parts->scheme != "http" && parts->scheme != "https")
    throw alder::NotSupportedException(kUnknownSchemeText);
  if (parts->host.empty()) throw alder::FormatException(kBadUriText);
}

// The transfer on a multi handle of its own, polled so that Cancel() can wake it.
CURLcode PerformCancellable(CURL* easy, RequestCancellation& cancellation);

}  // namespace

// Lets a cancellation reach the multi handle of the request it belongs to while it runs.
class CancellableRequest {
 public:
  CancellableRequest(RequestCancellation& cancellation, CURLM* multi)
      : _cancellation(cancellation) {
    std::lock_guard lock(_cancellation._mutex);
    _cancellation._wakeTarget = multi;
  }
  // Detaches under the mutex that Cancel() holds while waking, so the multi handle cannot be
  // cleaned up in the middle of a wake-up.
  ~CancellableRequest() {
    std::lock_guard lock(_cancellation._mutex);
    _cancellation._wakeTarget = nullptr;
  }
  CancellableRequest(const CancellableRequest&) = delete;
  CancellableRequest& operator=(const CancellableRequest&) = delete;

 private:
  RequestCancellation& _cancellation;
};

void RequestCancellation::Cancel() {
  std::lock_guard lock(_mutex);
  // The flag is set even when no request is attached, so a request started later with this object
  // stops at its first check.
  _cancelled = true;
  if (_wakeTarget) curl_multi_wakeup(static_cast<CURLM*>(_wakeTarget));
}

bool RequestCancellation::IsCancellationRequested() const {
  std::lock_guard lock(_mutex);
  return _cancelled;
}

namespace {

// Ties the easy handle to a multi handle for one transfer. It owns only the multi handle; the easy
// handle is detached first and stays with the caller, who still reads the status from it.
struct MultiTransfer {
  CURLM* multi;
  CURL* easy;
  explicit MultiTransfer(CURL* request) : multi(curl_multi_init()), easy(request) {
    if (multi) curl_multi_add_handle(multi, easy);
  }
  ~MultiTransfer() {
    if (!multi) return;
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
  }
  MultiTransfer(const MultiTransfer&) = delete;
  MultiTransfer& operator=(const MultiTransfer&) = delete;
};

// libcurl wakes a poll at least this often on its own; Cancel() wakes it at once.
constexpr int kPollMilliseconds = 1000;

CURLcode PerformCancellable(CURL* easy, RequestCancellation& cancellation) {
  MultiTransfer transfer(easy);
  if (!transfer.multi) return CURLE_OUT_OF_MEMORY;
  // Declared after the transfer, so it is destroyed first and the wake target is cleared before
  // the multi handle is cleaned up.
  const CancellableRequest attached(cancellation, transfer.multi);
  for (int running = 1;;) {
    // Checked on every round, before more work is done; the throw unwinds through both guards
    // above.
    if (cancellation.IsCancellationRequested()) throw alder::OperationCanceledException();
    if (curl_multi_perform(transfer.multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
    if (running == 0) break;
    // A wake-up sent between the check above and this call is not lost: libcurl then makes the
    // poll return at once.
    if (curl_multi_poll(transfer.multi, nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK)
      return CURLE_FAILED_INIT;
  }
  int left = 0;
  // The multi interface reports the transfer's own result as a message, not through the return
  // value of curl_multi_perform.
  while (const CURLMsg* message = curl_multi_info_read(transfer.multi, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy) return message->data.result;
  }
  return CURLE_FAILED_INIT;
}

}  // namespace

void InitialiseHttp() {
  // curl_global_init is not safe to race.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse HttpGet(const std::string& url, const HttpGetOptions& options) {
  // libcurl takes a timeout of 0 as no limit at all, so it is refused here together with negative
  // values.
  if (options.timeoutMilliseconds <= 0) {
    throw alder::ArgumentOutOfRangeException("timeoutMilliseconds",
                                             "Timeout must be a positive number of milliseconds.");
  }
  CheckUrl(url);
  InitialiseHttp();
  EasyHandle handle(curl_easy_init());
  if (!handle)
    throw WebException("The request could not be created.", WebExceptionStatus::UnknownError);
  CURL* easy = handle.get();

  Transfer transfer{options, {}, {}, false};
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kSpokenProtocols);
  // Redirects are limited as well, so a server cannot send the request on to another scheme such
  // as file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kSpokenProtocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // The limit covers the whole transfer, including any redirects followed.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutMilliseconds));
  // Time-outs by signal would hit whichever thread; requests run on any thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);

  const CURLcode result = options.cancellation ? PerformCancellable(easy, *options.cancellation)
                                               : curl_easy_perform(easy);
  long statusCode = 0;
  // Read before the error check because the exception for too many redirects carries this status;
  // it is 0 when no response arrived.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &statusCode);
  if (result != CURLE_OK) ThrowTransferError(result, transfer, url, static_cast<int>(statusCode));

  HttpResponse response;
  response.statusCode = static_cast<int>(statusCode);
  response.reasonPhrase = std::move(transfer.reasonPhrase);
  response.body = std::move(transfer.body);
  char* effective = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
  // libcurl owns the effective URL's text, so it is copied before the handle is cleaned up.
  response.effectiveUrl = effective ? effective : url;
  return response;
}

TextDownload DownloadText(const std::string& url, int timeoutMilliseconds) {
  HttpResponse response = HttpGet(url, {.timeoutMilliseconds = timeoutMilliseconds});
  // Redirects have already been followed, so any status left outside 200 to 299 counts as a
  // failure.
  if (response.statusCode < 200 || response.statusCode > 299) {
    throw WebException::FromStatus(response.statusCode);
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(response.body.data());
  return {detail::DecodeTextBytes(std::span<const std::uint8_t>(bytes, response.body.size())),
          std::move(response.effectiveUrl)};
}

}  // namespace CorvidFramework::Util::Internal
