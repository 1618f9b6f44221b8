/*
 * Sends a GET or POST and turns the finished engine request into a Result for the callback. Both
 * take the same path: test the URL, build the request, apply headers and limits, then start
 * RequestRoutine on the shared host. The routine holds its own request handle and callback, so it
 * uses nothing of the NimbusWebRequest object while it runs.
 */
#include "framework/Runtime/CacheStorage/Request/NimbusWebRequest.hpp"

#include "framework/Runtime/CacheStorage/Request/ManagedCoroutine.hpp"

namespace CorvidFramework::Core {

// `request` is declared last and so initialised last: the other fields are read from engineRequest
// before it is moved away.
NimbusWebRequestResult::NimbusWebRequestResult(alder::WebRequest engineRequest)
    : isSuccess(engineRequest.result() == alder::WebRequestResult::Success),
      url(engineRequest.url()),
      responseCode(engineRequest.responseCode()),
      message(engineRequest.error()),
      request(std::move(engineRequest)) {}

NimbusWebRequest::~NimbusWebRequest() = default;

void NimbusWebRequest::SetRequestHeader(std::string name, std::string value) {
  header[std::move(name)] = std::move(value);
}

// Has to run after `request` is assigned and before the send. `header` is not cleared, so a later
// call on the same object sends the same headers again.
void NimbusWebRequest::ApplyHeaders() {
  for (const auto& [name, value] : header) request.SetRequestHeader(name, value);
  request.set_connectTimeout(_limits.connectTimeout);
  request.set_stallTimeout(_limits.stallTimeout);
  request.set_maxBodyBytes(_limits.maxBodyBytes);
}

alder::Routine NimbusWebRequest::RequestRoutine(alder::WebRequest request, Callback callback) {
  request.SendWebRequest();
  co_yield request;
  if (callback) callback(Result(request));
}

void NimbusWebRequest::Get(const std::string& url, Callback callback) {
  if (url.empty()) {
    // Reported before Get returns, with response code 0 and an empty request.
    if (callback) callback(Result("", false, 0, ERROR_URL_EMPTY));
    return;
  }
  request = alder::WebRequest::Get(url);
  ApplyHeaders();
  ManagedCoroutine::Start(RequestRoutine(request, std::move(callback)));
}

void NimbusWebRequest::Post(const std::string& url, const std::string& value, Callback callback) {
  if (url.empty()) {
    if (callback) callback(Result("", false, 0, ERROR_URL_EMPTY));
    return;
  }
  // The body goes as given; the content type is the caller's header when it sets one.
  request = alder::WebRequest::Post(url, value, "application/octet-stream");
  ApplyHeaders();
  ManagedCoroutine::Start(RequestRoutine(request, std::move(callback)));
}

void NimbusWebRequest::Post(const std::string& url, const std::string& value,
                            std::map<std::string, std::string> headers, Callback callback) {
  // Replaces the whole map, including headers set earlier through SetRequestHeader.
  header = std::move(headers);
  Post(url, value, std::move(callback));
}

}  // namespace CorvidFramework::Core
