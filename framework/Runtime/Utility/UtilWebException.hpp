#pragma once
// The request error of the utility library's blocking HTTP calls, as the platform's web request
// raises it: a status that says what went wrong and the platform's text for it.
//
//   try { Util::Net::PingUrlRootFiles(url); }
//   catch (const Util::WebException& e) { if (e.Status() ==
//   Util::WebExceptionStatus::ProtocolError) ... }
//
// ProtocolError carries the server's status code ("The remote server returned an error: (404)
// Not Found."); every other status is a failure below HTTP and has StatusCode() 0.
#include <exception>
#include <string>
#include <utility>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Util {

enum class WebExceptionStatus {
  UnknownError,
  NameResolutionFailure,
  ConnectFailure,
  ReceiveFailure,
  SendFailure,
  Timeout,
  ProtocolError,
  SecureChannelFailure,
  MessageLengthLimitExceeded,
};

class WebException : public alder::InvalidOperationException {
 public:
  WebException(std::string message, WebExceptionStatus status, int statusCode = 0)
      : alder::InvalidOperationException(std::move(message)),
        _status(status),
        _statusCode(statusCode) {}

  WebExceptionStatus Status() const noexcept { return _status; }
  // The HTTP status of a ProtocolError, otherwise 0.
  int StatusCode() const noexcept { return _statusCode; }

  const char* TypeName() const noexcept override { return "WebException"; }
  const char* FullTypeName() const noexcept override { return "System.Net.WebException"; }

  // "The remote server returned an error: (404) Not Found.", with the code's standard phrase
  // (none for a code without one), never the server's own: the text stays the same whichever
  // server answered, and a server cannot write into it.
  static WebException FromStatus(int statusCode);

 private:
  WebExceptionStatus _status;
  int _statusCode;
};

}  // namespace CorvidFramework::Util
