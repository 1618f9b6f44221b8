#pragma once
// One blocking HTTP GET on the caller's thread (libcurl's easy interface), for the network
// utilities. Only http and https are spoken, also across redirects, so a listing page or a
// redirect cannot point the request at a local file or another protocol. Redirects are
// followed (at most 50, as the platform's client does); the response is the last one.
//
//   const HttpResponse page = HttpGet(url, {.timeoutMilliseconds = 5000});
//   if (page.statusCode == 200) ...
//
// Failures below HTTP throw WebException with the platform's texts (UtilWebException.hpp); a
// URL that is empty or cannot be parsed is alder::FormatException, a scheme other than http
// and https alder::NotSupportedException. A status code never throws here: DownloadText is the
// form that does.
#include <cstddef>
#include <limits>
#include <mutex>
#include <string>

namespace CorvidFramework::Util::Internal {

// The platform's time-out for a request that sets none: 100 seconds.
inline constexpr int kDefaultRequestTimeoutMilliseconds = 100'000;

inline constexpr const char* kEmptyUriText = "Invalid URI: The URI is empty.";
inline constexpr const char* kBadUriText =
    "Invalid URI: The format of the URI could not be determined.";
inline constexpr const char* kUnknownSchemeText = "The URI prefix is not recognized.";
inline constexpr const char* kTimeoutText = "The operation has timed out";
inline constexpr const char* kConnectFailureText = "Unable to connect to the remote server";
inline constexpr const char* kMessageTooLongText = "The message length limit was exceeded";

// Ends a running HttpGet from any other thread, at once: the request then throws
// alder::OperationCanceledException. Cancelling before the request starts cancels it too.
class RequestCancellation {
 public:
  void Cancel();
  bool IsCancellationRequested() const;

 private:
  friend class CancellableRequest;
  mutable std::mutex _mutex;
  bool _cancelled = false;
  void* _wakeTarget = nullptr;  // the running request's libcurl multi handle
};

struct HttpGetOptions {
  // The whole exchange, redirects included; must be positive.
  int timeoutMilliseconds = kDefaultRequestTimeoutMilliseconds;
  // A longer body fails with MessageLengthLimitExceeded instead of filling memory.
  std::size_t maxBodyBytes = std::numeric_limits<std::size_t>::max();
  // Off: the body is read and dropped (a reachability test needs only the status).
  bool keepBody = true;
  // For a request that another thread may have to end.
  RequestCancellation* cancellation = nullptr;
};

struct HttpResponse {
  int statusCode = 0;
  // The server's own, from the last status line; empty over HTTP/2, which sends none.
  std::string reasonPhrase;
  std::string body;
  // The URL that answered, after redirects: the base that relative links resolve against.
  std::string effectiveUrl;
};

HttpResponse HttpGet(const std::string& url, const HttpGetOptions& options = {});

// libcurl's (and so OpenSSL's) one-time start-up, which HttpGet does on first use. Whatever
// must be torn down before them at exit is made after calling this.
void InitialiseHttp();

struct TextDownload {
  std::string text;  // UTF-8; a byte-order mark picks the body's encoding
  std::string effectiveUrl;
};

// HttpGet whose answer must be a success (2xx); any other status throws the WebException
// ProtocolError "The remote server returned an error: (404) Not Found.".
TextDownload DownloadText(const std::string& url,
                          int timeoutMilliseconds = kDefaultRequestTimeoutMilliseconds);

}  // namespace CorvidFramework::Util::Internal
