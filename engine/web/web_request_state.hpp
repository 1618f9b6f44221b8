#pragma once
// Internal to alder_web: what a WebRequest handle shares with its copies and with the service
// while the transfer runs.
#include <curl/curl.h>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/web_request.hpp"

namespace alder {

enum class WebBodyTarget { Memory, File, None };

enum class WebRequestPhase {
  Created,     // not sent yet
  Running,     // on the multi handle, or finished there and waiting for the next pump
  Completing,  // the completion processor runs
  Done,
};

using WebHeaderList = std::vector<std::pair<std::string, std::string>>;

struct WebRequestState {
  WebRequestState() = default;
  ~WebRequestState();
  WebRequestState(const WebRequestState&) = delete;
  WebRequestState& operator=(const WebRequestState&) = delete;

  // What to send.
  std::string url;
  std::string method;
  WebHeaderList requestHeaders;
  bool upload = false;
  std::string uploadBody;
  std::string contentType;
  int timeout = 0;
  int redirectLimit = 32;
  int connectTimeout = 0;
  int stallTimeout = 0;
  std::uint64_t maxBodyBytes = 0;
  WebBodyTarget target = WebBodyTarget::Memory;
  std::string path;
  bool append = false;
  bool removeFileOnAbort = false;

  // The transfer.
  int handles = 0;  // WebRequest handles sharing this state (the service's own are not counted)
  WebRequestPhase phase = WebRequestPhase::Created;
  CURL* easy = nullptr;
  bool onMulti = false;  // added to the multi handle and not yet taken off it
  curl_slist* headerList = nullptr;
  int fd = -1;
  CURLcode curlResult = CURLE_OK;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string writeError;  // set when the body could not be stored; the transfer then fails
  std::string statusLine;  // of the latest response, as the server wrote it
  std::int64_t contentLength = -1;

  // What came back.
  WebRequestResult result = WebRequestResult::InProgress;
  std::string error;
  long responseCode = 0;
  std::uint64_t downloadedBytes = 0;
  WebHeaderList responseHeaders;
  std::vector<std::uint8_t> data;
  std::function<void(WebRequest&)> processor;
  std::any content;
};

// Builds handles around a state, for the service and the completion step.
struct WebRequestAccess {
  static WebRequest Wrap(std::shared_ptr<WebRequestState> state) {
    return WebRequest(std::move(state));
  }
  static const std::shared_ptr<WebRequestState>& State(const WebRequest& request) {
    return request._state;
  }
};

namespace web_detail {

// Creates and configures the easy handle and opens the target file. False when the transfer
// cannot start; the state is then done with its result set.
bool PrepareTransfer(WebRequestState& state);
// Sets the results from libcurl's outcome and frees the easy handle and the file.
void FinishTransfer(WebRequestState& state);
// Frees the easy handle and the file without setting results.
void ReleaseTransfer(WebRequestState& state);
// Ends a request that has not completed: ConnectionError "Request aborted"; with
// removeFileOnAbort a file the transfer wrote is deleted.
void MarkAborted(WebRequestState& state);

// The multi handle's side (web_service.cpp).
void StartTransfer(const std::shared_ptr<WebRequestState>& state);
void AbortTransfer(WebRequestState& state);

}  // namespace web_detail

}  // namespace alder
