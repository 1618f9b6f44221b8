/*
 * Forwards the static logging calls to one process-wide Logger, which applies the filter, writes
 * to the console and delivers to handlers. The severity calls only fix the log type, while
 * LogException also builds its text from the exception.
 */
#include "engine/core/log/debug.hpp"

#include "engine/core/log/exception_text.hpp"

namespace alder {

Logger& Debug::logger() {
  // The Logger is never deleted, so no order of static destructors can end it early. Concurrent
  // first calls still construct just one.
  static Logger* const instance = new Logger;
  return *instance;
}

void Debug::Log(std::string_view message, const Object* context) {
  logger().Log(LogType::Log, message, context);
}

void Debug::LogWarning(std::string_view message, const Object* context) {
  logger().Log(LogType::Warning, message, context);
}

void Debug::LogError(std::string_view message, const Object* context) {
  logger().Log(LogType::Error, message, context);
}

void Debug::LogAssertion(std::string_view message, const Object* context) {
  logger().Log(LogType::Assert, message, context);
}

void Debug::LogException(const std::exception& exception, const Object* context) {
  // Logger::Log checks again; asking first spares building text for an entry the filter drops.
  if (!logger().IsLogTypeAllowed(LogType::Exception)) return;
  logger().Log(LogType::Exception, detail::ExceptionText(exception), context);
}

// The message is logged as it stands, so braces in it are not read as format fields.
void Debug::LogFormat(LogType type, std::string_view message) { logger().Log(type, message); }

bool Debug::consoleOutput() { return logger().consoleOutput(); }
void Debug::set_consoleOutput(bool enabled) { logger().set_consoleOutput(enabled); }

int Debug::AddLogHandler(Logger::Handler handler) {
  return logger().AddLogHandler(std::move(handler));
}
bool Debug::RemoveLogHandler(int token) { return logger().RemoveLogHandler(token); }
int Debug::AddThreadedLogHandler(Logger::Handler handler) {
  return logger().AddThreadedLogHandler(std::move(handler));
}
bool Debug::RemoveThreadedLogHandler(int token) { return logger().RemoveThreadedLogHandler(token); }
std::size_t Debug::DispatchQueuedLogs() { return logger().DispatchQueuedLogs(); }

}  // namespace alder
