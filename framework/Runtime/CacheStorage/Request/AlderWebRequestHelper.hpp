#pragma once
// An engine request sent with a time-out and a JSON content type, disposed when its routine
// ends, and the tests of a finished request's outcome.
#include <functional>

#include "engine/core/routine/routine.hpp"
#include "engine/web/web_request.hpp"

namespace CorvidFramework::Core {

class AlderWebRequestHelper {
 public:
  static constexpr const char* kFullName = "CorvidFramework.Core.AlderWebRequestHelper";
  static constexpr const char* NETWORK_ERROR_MESSAGE =
      "Failed to send request. (Error has occurred in network.)";
  static constexpr const char* PROTOCOL_ERROR_MESSAGE =
      "Failed to send request. responseCode:{0}, error:{1}, text:{2}";
  static constexpr const char* EMPTY_CONTENT_MESSAGE = "received a null/empty buffer";
  static constexpr int TIMEOUT = 10;

  explicit AlderWebRequestHelper(alder::WebRequest engineRequest)
      : request(std::move(engineRequest)) {}

  // Sends, waits until done, hands the request to `callback`, then disposes it (also when the
  // routine is stopped before its end).
  alder::Routine SendWebRequestAndDispose(std::function<void(alder::WebRequest&)> callback);
  void PrintLog() const;

  static bool IsSuccess(const alder::WebRequest& r);
  static bool IsError(const alder::WebRequest& r);
  static bool IsProtocolError(const alder::WebRequest& r);
  static bool IsConnectionError(const alder::WebRequest& r);
  static bool IsNotFoundError(const alder::WebRequest& r);

  alder::WebRequest request;
};

}  // namespace CorvidFramework::Core
