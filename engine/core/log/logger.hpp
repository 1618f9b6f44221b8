#pragma once
// The engine's log pipeline: enable switch -> type filter -> console sink -> callbacks.
//
// Two callback kinds, as the engine has them:
//  - threaded: called for every message on the thread that logged it, at once, with no lock
//    held (the handler must be thread-safe);
//  - main-thread: a message logged on the main thread reaches them at once; one logged on
//    another thread is queued and delivered by DispatchQueuedLogs(), which the frame loop
//    calls once per frame.
// A message logged from inside a callback (on the same thread) goes to the console only, so a
// handler that logs can neither deadlock nor recurse.
#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log/log_handler_list.hpp"
#include "engine/core/log/log_type.hpp"

namespace alder {

class Object;

class Logger {
 public:
  using Handler = detail::LogHandler;

  Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  bool logEnabled() const noexcept { return _enabled.load(std::memory_order_relaxed); }
  void set_logEnabled(bool enabled) noexcept { _enabled.store(enabled, std::memory_order_relaxed); }
  LogType filterLogType() const noexcept { return _filter.load(std::memory_order_relaxed); }
  void set_filterLogType(LogType filter) noexcept {
    _filter.store(filter, std::memory_order_relaxed);
  }
  // Whether a message of this type would pass the switch and the filter right now.
  bool IsLogTypeAllowed(LogType type) const noexcept {
    return logEnabled() && alder::IsLogTypeAllowed(filterLogType(), type);
  }

  // The stderr sink: one line per message, "[Type] text", colour tags rendered for a terminal
  // (see console_colors.hpp).
  bool consoleOutput() const noexcept { return _console.load(std::memory_order_relaxed); }
  void set_consoleOutput(bool enabled) noexcept {
    _console.store(enabled, std::memory_order_relaxed);
  }

  // Defaults: Error, Assert and Exception carry the program's own frames (ScriptOnly); Log and
  // Warning none.
  StackTraceLogType stackTraceLogType(LogType type) const noexcept;
  void set_stackTraceLogType(LogType type, StackTraceLogType detail) noexcept;

  // `context` is accepted for the engine's call shape; the pipeline does not keep it.
  void Log(LogType type, std::string_view message, const Object* context = nullptr);

  // Tokens are unique across both kinds; Remove* returns false for an unknown token. Adding
  // or removing from inside a handler is safe. Remove* waits for calls of that handler running
  // on other threads to end, so do not call it while holding a lock the handler takes.
  int AddLogHandler(Handler handler);
  bool RemoveLogHandler(int token);
  int AddThreadedLogHandler(Handler handler);
  bool RemoveThreadedLogHandler(int token);

  // Delivers the messages other threads queued for the main-thread handlers, in the order
  // they were logged, and returns how many. Does nothing off the main thread or from inside a
  // handler. Allocates nothing when the queue is empty.
  std::size_t DispatchQueuedLogs();
  std::size_t queuedLogCount() const;

  // Back to enabled, filter Log and the default stack trace detail; handlers and the console
  // switch are left alone.
  void ResetSettings() noexcept;

 private:
  struct QueuedLog {
    std::string condition;
    std::string stackTrace;
    LogType type;
  };

  void WriteToConsole(LogType type, std::string_view condition) const;
  void Deliver(const detail::LogHandlerList& handlers, const std::string& condition,
               const std::string& stackTrace, LogType type);

  std::atomic<bool> _enabled{true};
  std::atomic<LogType> _filter{LogType::Log};
  std::atomic<bool> _console{true};
  std::array<std::atomic<StackTraceLogType>, 5> _stackTrace;
  std::atomic<int> _nextToken{1};

  detail::LogHandlerList _threaded;
  detail::LogHandlerList _mainThread;

  mutable std::mutex _queueMutex;
  std::vector<QueuedLog> _queue;
  std::vector<QueuedLog> _dispatching;  // main thread only; keeps its capacity across frames
};

}  // namespace alder
