/*
 * Sends the held request as a routine that yields until the engine is done, passes it to a
 * callback and drops it; the static tests sort a request by result and response code. The outcome
 * has to be read inside the callback, because the `request` member is empty once the routine has
 * run to its end.
 */
#include "framework/Runtime/CacheStorage/Request/AlderWebRequestHelper.hpp"

#include "engine/core/base/format.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

namespace {
// Disposes the request whenever the routine's frame goes, finished or stopped.
struct DisposeOnExit {
  alder::WebRequest request;
  ~DisposeOnExit() { request.Dispose(); }
};
}  // namespace

alder::Routine AlderWebRequestHelper::SendWebRequestAndDispose(
    std::function<void(alder::WebRequest&)> callback) {
  DisposeOnExit guard{request};
  request.set_timeout(TIMEOUT);
  request.SetRequestHeader("Content-Type", "application/json");
  request.SendWebRequest();
  co_yield request;
  if (callback) callback(request);
  // Lets go of the member's handle first; the guard, destroyed with the frame, then disposes the
  // request through its own copy.
  request = alder::WebRequest();
}

void AlderWebRequestHelper::PrintLog() const {
  if (IsError(request)) {
    LogCorvid::Log(std::string(NETWORK_ERROR_MESSAGE) + kFullName);
  } else if (IsProtocolError(request)) {
    LogCorvid::Log(alder::Format(PROTOCOL_ERROR_MESSAGE, request.responseCode(), request.error(),
                                 request.text()) +
                   kFullName);
  } else if (request.data().empty()) {
    LogCorvid::Log(std::string(EMPTY_CONTENT_MESSAGE) + kFullName);
  }
}

bool AlderWebRequestHelper::IsSuccess(const alder::WebRequest& r) {
  return r.result() == alder::WebRequestResult::Success;
}

bool AlderWebRequestHelper::IsError(const alder::WebRequest& r) {
  const auto result = r.result();
  // A request still in progress counts as an error, so asking before it is done reports a failure.
  return result == alder::WebRequestResult::InProgress ||
         result == alder::WebRequestResult::ConnectionError ||
         result == alder::WebRequestResult::DataProcessingError;
}

bool AlderWebRequestHelper::IsProtocolError(const alder::WebRequest& r) {
  // A protocol error that carries code 200 fails both this test and IsSuccess; PrintLog then goes
  // on to test its body.
  return r.result() == alder::WebRequestResult::ProtocolError && r.responseCode() != 200;
}

bool AlderWebRequestHelper::IsConnectionError(const alder::WebRequest& r) {
  return r.result() == alder::WebRequestResult::ConnectionError;
}

bool AlderWebRequestHelper::IsNotFoundError(const alder::WebRequest& r) {
  return r.responseCode() == 404;
}

}  // namespace CorvidFramework::Core
