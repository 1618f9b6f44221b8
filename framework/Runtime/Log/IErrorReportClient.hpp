#pragma once
// The HTTP side of the logger's error report, kept behind an interface so the logger does not
// depend on a web client and tests can stand in for the server.
#include <functional>
#include <optional>
#include <string>

namespace CorvidFramework::Core {

class IErrorReportClient {
 public:
  // Called once the upload has ended: an error message when it failed, nothing when it worked.
  // May be called on any thread, or before PostAsync returns.
  using Completion = std::function<void(std::optional<std::string> error)>;

  virtual ~IErrorReportClient() = default;
  // Starts an asynchronous HTTP POST of `body` (UTF-8 text) to `url`.
  virtual void PostAsync(const std::string& url, std::string body, Completion onComplete) = 0;
};

}  // namespace CorvidFramework::Core
