#pragma once
// Which of the tween module's ticks steps a tween.
#include <cstdint>

namespace CorvidFramework::Core {

enum class UpdateMode : std::int32_t { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

}  // namespace CorvidFramework::Core
