#pragma once
// The guarded call every cache result goes through: a callback on a destroyed component is
// skipped, and an exception is logged and goes no further.
#include <exception>

#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core::CacheCallback {

template <class Callback, class Result>
void SafeCallback(const Callback& callback, const Result& result) {
  if (!callback || callback.TargetDestroyed()) return;
  try {
    callback(result);
  } catch (const std::exception& e) {
    LogCorvid::LogError(e.what());
  } catch (...) {
    LogCorvid::LogError("Unknown exception");
  }
}

}  // namespace CorvidFramework::Core::CacheCallback
