#pragma once
// How a tween joins a sequence: after the last appended one, or together with it.
#include <cstdint>

namespace CorvidFramework::Core {

enum class PlayMode : std::int32_t { Append = 0, Join = 1 };

}  // namespace CorvidFramework::Core
