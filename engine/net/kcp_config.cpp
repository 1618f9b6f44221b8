/*
 * Gives each error code a fixed name for the log; the names are literals, so the view stays valid.
 */
#include "engine/net/kcp_config.hpp"

namespace alder::net {

std::string_view KcpErrorName(KcpErrorCode code) {
  switch (code) {
    case KcpErrorCode::DnsResolve:
      return "DnsResolve";
    case KcpErrorCode::Timeout:
      return "Timeout";
    case KcpErrorCode::Congestion:
      return "Congestion";
    case KcpErrorCode::InvalidReceive:
      return "InvalidReceive";
    case KcpErrorCode::InvalidSend:
      return "InvalidSend";
    case KcpErrorCode::ConnectionClosed:
      return "ConnectionClosed";
    case KcpErrorCode::Unexpected:
      return "Unexpected";
  }
  // Reached only by a value that matches no enumerator, such as a cast integer.
  return "Unexpected";
}

}  // namespace alder::net
