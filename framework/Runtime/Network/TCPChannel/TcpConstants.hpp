#pragma once
// The TCP channels' framing bound, both ways: a longer message is refused by the transport.
namespace CorvidFramework::Core {

struct TcpConstants {
  static constexpr int MaxMessageSize = 16384;
};

}  // namespace CorvidFramework::Core
