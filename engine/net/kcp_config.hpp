#pragma once
// What a KCP transport is built with. The defaults are the record the network channels use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/net_clock.hpp"

namespace alder::net {

struct KcpConfig {
  // IPv4 and IPv6 on one socket. Only IPv4 is carried; true is logged and treated as false.
  bool DualMode = false;
  int RecvBufferSize = 7 * 1024 * 1024;  // asked of the socket; the kernel may grant less (logged)
  int SendBufferSize = 7 * 1024 * 1024;
  // Whole datagram, our 5-byte envelope included; the KCP core gets the rest.
  int Mtu = 1200;
  bool NoDelay = true;
  std::uint32_t Interval = 1;  // ms
  int FastResend = 0;          // 0: off
  bool CongestionWindow = false;
  std::uint32_t SendWindowSize = 32000;      // segments
  std::uint32_t ReceiveWindowSize = 128000;  // segments
  int Timeout = 2000;                        // ms without any datagram from the peer
  std::uint32_t MaxRetransmits = 40;         // transmissions of one segment: the dead link

  // Beyond the record: how this transport speaks and what it bounds.
  std::string BindAddress = "0.0.0.0";      // server: the local address; client: "" binds none
  std::uint32_t KeepAliveInterval = 500;    // ms between pings, well inside Timeout
  std::uint32_t HandshakeInterval = 100;    // ms between the client's first hellos
  std::size_t MaxQueuedSegments = 65536;    // per connection, send and receive queues together
  std::size_t MaxReceiveBytes = 64u << 20;  // per connection, bytes the KCP core holds
  std::size_t MaxConnections = 1024;        // server
  std::size_t MaxDatagramsPerTick = 10000;  // a flood cannot hold a tick forever
  NetClock Clock;                           // empty: SteadyMilliseconds
};

enum class KcpChannel : std::uint8_t { Reliable = 1, Unreliable = 2 };

enum class KcpErrorCode : std::uint8_t {
  DnsResolve,
  Timeout,
  Congestion,
  InvalidReceive,
  InvalidSend,
  ConnectionClosed,
  Unexpected,
};

// The kind's name as written above ("DnsResolve", ...).
std::string_view KcpErrorName(KcpErrorCode code);

}  // namespace alder::net
