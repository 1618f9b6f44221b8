#pragma once
// Log levels, in the engine's order, and the rule that decides which pass a filter.
#include <string_view>

namespace alder {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// How much stack trace an entry of a given type carries.
enum class StackTraceLogType { None = 0, ScriptOnly = 1, Full = 2 };

// A message passes when it is at least as severe as the filter. Exceptions rank with errors,
// so they pass every filter from Error to Log; a filter of Exception lets only exceptions
// through, as the engine does.
constexpr bool IsLogTypeAllowed(LogType filter, LogType type) noexcept {
  if (type == LogType::Exception) return true;
  if (filter == LogType::Exception) return false;
  return static_cast<int>(type) <= static_cast<int>(filter);
}

// The console tag text: "Log", "Warning", "Error", "Assert", "Exception".
constexpr std::string_view ToString(LogType type) noexcept {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  return "Log";
}

}  // namespace alder
