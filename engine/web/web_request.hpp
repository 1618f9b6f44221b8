#pragma once
// One HTTP transfer, run by the WebService on libcurl's multi interface on the main thread.
//
//   auto request = alder::WebRequest::Get(url);
//   request.SendWebRequest();
//   co_yield request;                     // or WebService::WaitUntilDone(request)
//   if (request.result() == alder::WebRequestResult::Success) Use(request.text());
//
// A WebRequest is a handle: copies share one transfer. When the last handle goes before the
// transfer ends, the transfer is aborted and freed: nobody is left to read it, and a routine
// destroyed while it waits (its owner destroyed, or the routine stopped) must not leave its
// download running. A default-constructed handle is empty.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace alder {

enum class WebRequestResult {
  InProgress,
  Success,
  ConnectionError,
  ProtocolError,
  DataProcessingError
};

struct WebRequestState;

class WebRequest {
 public:
  WebRequest();
  WebRequest(const WebRequest& other);
  WebRequest(WebRequest&& other) noexcept;
  WebRequest& operator=(WebRequest other) noexcept;
  ~WebRequest();
  static WebRequest Get(std::string url);  // body kept in memory
  static WebRequest Head(std::string url);
  static WebRequest Post(std::string url, std::string body,
                         std::string contentType = "application/x-www-form-urlencoded");
  static WebRequest PostForm(std::string url,
                             std::vector<std::pair<std::string, std::string>> fields);
  // GET whose body is written into `path` (appended or replacing); on Abort, with
  // removeFileOnAbort, the file is deleted.
  static WebRequest GetFile(std::string url, std::string path, bool append, bool removeFileOnAbort);

  explicit operator bool() const;  // holds a request
  const std::string& url() const;
  const std::string& method() const;  // "GET", "HEAD", "POST"
  void SetRequestHeader(std::string name, std::string value);
  void set_timeout(int seconds);  // 0 = none (default)
  int timeout() const;
  void set_redirectLimit(int limit);  // default 32; 0 = follow none (a redirect then fails)
  int redirectLimit() const;
  // Seconds to wait for the connection to be made; 0 = libcurl's default (300).
  void set_connectTimeout(int seconds);
  int connectTimeout() const;
  // Ends the transfer as a ConnectionError when no byte arrives for this many seconds once
  // connected; 0 = never. Unlike set_timeout it does not limit a slow download that moves.
  void set_stallTimeout(int seconds);
  int stallTimeout() const;
  // Most body bytes a memory request keeps; a larger announced or received body ends it as a
  // DataProcessingError "Body larger than {N} bytes". 0 = no limit (default).
  void set_maxBodyBytes(std::uint64_t bytes);
  std::uint64_t maxBodyBytes() const;

  WebRequest& SendWebRequest();  // starts the transfer (once); returns *this
  void Abort();                  // ends now: ConnectionError, error "Request aborted"
  void Dispose();                // aborts if running and frees the transfer

  bool isDone() const;
  bool keepWaiting() const { return !isDone(); }  // so a routine can `co_yield request;`
  WebRequestResult result() const;
  // libcurl's text, or "HTTP/1.1 404 Not Found" style for HTTP errors.
  const std::string& error() const;
  long responseCode() const;
  std::uint64_t downloadedBytes() const;  // body bytes received by this request
  float downloadProgress() const;         // 0..1 (1 when done)
  // The last response's header, the name matched without regard to letter case; a header sent
  // several times gives its values joined with ", " (as HTTP allows for lists).
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  const std::vector<std::uint8_t>& data() const;  // memory body
  std::string text() const;

  // For kinds built on top (the asset-bundle GET in engine/assets): runs on the main thread
  // after a successful transfer, before isDone turns true; may call FailProcessing.
  void SetCompletionProcessor(std::function<void(WebRequest&)> processor);
  void FailProcessing(std::string error);  // result DataProcessingError with this text
  std::any& content();                     // what a processor built

  // Two handles are equal when they share one transfer.
  friend bool operator==(const WebRequest& a, const WebRequest& b) { return a._state == b._state; }

 private:
  friend struct WebRequestAccess;
  explicit WebRequest(std::shared_ptr<WebRequestState> state);
  void Release() noexcept;
  std::shared_ptr<WebRequestState> _state;
};

}  // namespace alder
