#pragma once
// Invariant checks. ALDER_ASSERT(condition, message) states something our own code guarantees;
// a wrong argument from a caller is not an invariant and stays an exception or a logged error.
// Debug and sanitizer builds (ALDER_ASSERTIONS, set by the top-level CMakeLists.txt) check the
// condition and, when it is false, print the place, the expression and the message to stderr
// and abort. Other builds compile the check out: neither argument is evaluated, so a check
// costs nothing there and must have no effect the program relies on.

namespace alder {

#if defined(ALDER_ASSERTIONS)
inline constexpr bool AssertionsEnabled = true;
#else
inline constexpr bool AssertionsEnabled = false;
#endif

namespace detail {
// Prints "file:line: in function: assertion 'expression' failed: message" and aborts.
[[noreturn]] void AssertionFailed(const char* expression, const char* message, const char* file,
                                  int line, const char* function) noexcept;
}  // namespace detail

}  // namespace alder

#if defined(ALDER_ASSERTIONS)
#define ALDER_ASSERT(condition, message) \
  (static_cast<bool>(condition)          \
       ? static_cast<void>(0)            \
       : ::alder::detail::AssertionFailed(#condition, message, __FILE__, __LINE__, __func__))
#else
// sizeof keeps the names in the condition used (no unused-variable warnings) without evaluating
// them.
#define ALDER_ASSERT(condition, message) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
