#pragma once
// The logger's report client in a running program: the POST goes out as an engine web request
// on the main thread, and its end is noticed by a frame routine.
#include <memory>
#include <string>

#include "framework/Runtime/Log/IErrorReportClient.hpp"

namespace CorvidFramework::Core {

class WebErrorReportClient : public IErrorReportClient {
 public:
  // Callable from any thread: the request is made on the main thread (at once there, else at
  // the start of the next frame). The body is sent as UTF-8 text.
  void PostAsync(const std::string& url, std::string body, Completion onComplete) override;
};

// The client the logger starts with.
std::shared_ptr<IErrorReportClient> DefaultErrorReportClient();

}  // namespace CorvidFramework::Core
