#pragma once
// How a KCP channel sends one message: ordered and retransmitted, or once, as it comes.
#include <cstdint>

namespace CorvidFramework::Core {

enum class KcpReliableType : std::uint8_t { Reliable = 1, Unreliable = 2 };

}  // namespace CorvidFramework::Core
