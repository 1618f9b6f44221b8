#include "engine/core/base/assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace alder::detail {

void AssertionFailed(const char* expression, const char* message, const char* file, int line,
                     const char* function) noexcept {
  // stdio rather than the engine log: the log may be what broke, and the text must be out
  // before abort() ends the process.
  std::fprintf(stderr, "%s:%d: in %s: assertion '%s' failed: %s\n", file, line, function,
               expression, message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace alder::detail
