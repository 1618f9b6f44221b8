#pragma once
// One GET (or POST) through the engine's HTTP request, reported to a callback as a Result. The
// HTTP cache makes one per network request; its routine runs on the ManagedCoroutineInstance.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/routine/routine.hpp"
#include "engine/web/web_request.hpp"

namespace CorvidFramework::Core {

class NimbusWebRequestResult {
 public:
  NimbusWebRequestResult(std::string address, bool success, std::int64_t code, std::string text)
      : isSuccess(success), url(std::move(address)), responseCode(code), message(std::move(text)) {}
  explicit NimbusWebRequestResult(alder::WebRequest engineRequest);

  bool isSuccess = false;
  std::string url;
  std::int64_t responseCode = 0;
  std::string message;
  alder::WebRequest request;  // empty for a result made without a request
};

// What a single request may take before it is given up: a server that accepts and then stalls
// must not hold the URL for the rest of the run, nor a huge body the memory.
struct WebRequestLimits {
  int connectTimeout = 10;  // seconds
  int stallTimeout = 30;    // seconds without a byte
  std::uint64_t maxBodyBytes = 64ull * 1024 * 1024;
};

class NimbusWebRequest {
 public:
  using Result = NimbusWebRequestResult;
  using Callback = std::function<void(const Result&)>;
  static constexpr const char* ERROR_URL_EMPTY = "url is empty";

  NimbusWebRequest() = default;
  explicit NimbusWebRequest(const WebRequestLimits& limits) : _limits(limits) {}
  ~NimbusWebRequest();

  void SetRequestHeader(std::string name, std::string value);
  void Get(const std::string& url, Callback callback);
  void Post(const std::string& url, const std::string& value, Callback callback);
  void Post(const std::string& url, const std::string& value,
            std::map<std::string, std::string> headers, Callback callback);

  alder::WebRequest request;
  std::map<std::string, std::string> header;

 private:
  static alder::Routine RequestRoutine(alder::WebRequest request, Callback callback);
  void ApplyHeaders();
  WebRequestLimits _limits;
};

}  // namespace CorvidFramework::Core
