#include "engine/core/loop/guard.hpp"

#include "engine/core/log/debug.hpp"

namespace alder {

void LogCaughtException(std::exception_ptr error, const Object* context) noexcept {
  try {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Debug::LogException(e, context);
    } catch (...) {
      Debug::LogError("Exception: an exception of unknown type was thrown", context);
    }
  } catch (...) {
    // The log itself failed; there is nowhere left to report it.
  }
}

}  // namespace alder
