#pragma once
// The engine's static log front: Debug::Log, LogWarning, LogError, ... all go through the
// process-wide Logger (Debug::logger()). Safe to call from any thread.
#include <cstddef>
#include <exception>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "engine/core/log/log_type.hpp"
#include "engine/core/log/logger.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/vector3.hpp"

namespace alder {

class Object;

class Debug {
 public:
  // Lives for the whole process, static destructors included, so late logs are safe.
  static Logger& logger();

  static void Log(std::string_view message, const Object* context = nullptr);
  static void LogWarning(std::string_view message, const Object* context = nullptr);
  static void LogError(std::string_view message, const Object* context = nullptr);
  static void LogAssertion(std::string_view message, const Object* context = nullptr);
  // Logs "<TypeName>: <what()>" as an Exception entry. Its stack trace is the stack at this
  // call: a C++ exception does not remember where it was thrown.
  static void LogException(const std::exception& exception, const Object* context = nullptr);

  static void LogFormat(LogType type, std::string_view message);
  template <class... Args>
  requires(sizeof...(Args) > 0) static void LogFormat(LogType type,
                                                      fmt::format_string<Args...> format,
                                                      Args&&... args) {
    if (logger().IsLogTypeAllowed(type))
      logger().Log(type, fmt::format(format, std::forward<Args>(args)...));
  }

  static bool consoleOutput();
  static void set_consoleOutput(bool enabled);

  // See Logger for the two callback kinds.
  static int AddLogHandler(Logger::Handler handler);
  static bool RemoveLogHandler(int token);
  static int AddThreadedLogHandler(Logger::Handler handler);
  static bool RemoveThreadedLogHandler(int token);
  // The frame loop calls this once per frame on the main thread.
  static std::size_t DispatchQueuedLogs();

  // A world-space line every camera draws for `duration` seconds of game time (0: the frame it
  // was added in). Main thread only; engine/core/log/debug_lines.hpp keeps them.
  static void DrawLine(const Vector3& start, const Vector3& end,
                       const Color& color = Color::white(), float duration = 0.0f,
                       bool depthTest = true);
  static void DrawRay(const Vector3& start, const Vector3& direction,
                      const Color& color = Color::white(), float duration = 0.0f,
                      bool depthTest = true);
};

}  // namespace alder
