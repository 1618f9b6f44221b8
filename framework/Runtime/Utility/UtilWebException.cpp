/*
 * Builds the ProtocolError exception for an HTTP status from the number alone, pairing it with a
 * phrase from a fixed table.
 */
#include "framework/Runtime/Utility/UtilWebException.hpp"

namespace CorvidFramework::Util {

namespace {

// An empty result means the code has no phrase here; FromStatus tests for that, so adding a case
// changes only the message text.
std::string StandardReasonPhrase(int statusCode) {
  switch (statusCode) {
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 410:
      return "Gone";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return {};
  }
}

}  // namespace

WebException WebException::FromStatus(int statusCode) {
  std::string text = "The remote server returned an error: (" + std::to_string(statusCode) + ")";
  const std::string phrase = StandardReasonPhrase(statusCode);
  // The space is added together with the phrase, so 418, which is not in the table, ends in
  // "(418)." with no gap before the full stop.
  if (!phrase.empty()) text += " " + phrase;
  text += ".";
  return WebException(std::move(text), WebExceptionStatus::ProtocolError, statusCode);
}

}  // namespace CorvidFramework::Util
