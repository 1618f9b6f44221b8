#pragma once
// Engine callbacks run inside a guard: an exception thrown by a component's callback or a
// routine is logged as an exception with the component as context, and the frame goes on.
#include <exception>
#include <utility>

namespace alder {

class Object;

// Logs the exception held by `error` (any type) through the engine log.
void LogCaughtException(std::exception_ptr error, const Object* context) noexcept;

template <class F>
bool Guarded(const Object* context, F&& callback) noexcept {
  try {
    std::forward<F>(callback)();
    return true;
  } catch (...) {
    LogCaughtException(std::current_exception(), context);
    return false;
  }
}

}  // namespace alder
