#pragma once
// The iOS bridge: it has no native side yet, so every request is dropped (the base's empty
// operations). Nothing creates it; SDKStart makes the Android bridge on every platform.
#include "framework/Runtime/SDKManager/SDKBase.hpp"

namespace CorvidFramework::Core {

class SDKForiOS final : public SDKBase {};

}  // namespace CorvidFramework::Core
