#pragma once
// What a TCP transport is built with, and what it bounds.
#include <cstddef>
#include <string>

namespace alder::net {

struct TcpConfig {
  std::size_t MaxMessageSize = 16384;        // larger messages are refused both ways
  std::size_t MaxSendQueueBytes = 8u << 20;  // per connection; beyond it the connection is dropped
  std::size_t MaxReceiveQueue = 65536;       // messages per connection waiting for Tick; likewise
  std::size_t MaxConnections = 1024;         // server; later ones are closed at once
  std::string BindAddress = "0.0.0.0";       // server
};

}  // namespace alder::net
