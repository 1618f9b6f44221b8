#include "engine/core/log/logger.hpp"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <utility>

#include "engine/core/log/console_colors.hpp"
#include "engine/core/log/exception_text.hpp"
#include "engine/core/log/stack_trace.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace alder {

namespace {

// Set while this thread runs log handlers; a log made then reaches the console only.
thread_local bool t_inHandler = false;

class HandlerScope {
 public:
  HandlerScope() noexcept : _outer(t_inHandler) { t_inHandler = true; }
  ~HandlerScope() { t_inHandler = _outer; }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  bool _outer;
};

// The console sink's line buffer, one per thread; the flag (trivially destroyed, so readable
// to the very end) says when the buffer has been destroyed at thread or process exit.
thread_local bool t_consoleLineGone = false;
struct ConsoleLine {
  std::string text;
  ~ConsoleLine() { t_consoleLineGone = true; }
};
thread_local ConsoleLine t_consoleLine;

constexpr std::size_t Index(LogType type) noexcept { return static_cast<std::size_t>(type); }

StackTraceLogType DefaultDetail(LogType type) noexcept {
  return type == LogType::Log || type == LogType::Warning ? StackTraceLogType::None
                                                          : StackTraceLogType::ScriptOnly;
}

}  // namespace

Logger::Logger() { ResetSettings(); }

void Logger::ResetSettings() noexcept {
  set_logEnabled(true);
  set_filterLogType(LogType::Log);
  for (LogType type :
       {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception})
    set_stackTraceLogType(type, DefaultDetail(type));
}

StackTraceLogType Logger::stackTraceLogType(LogType type) const noexcept {
  const std::size_t i = Index(type);
  return i < _stackTrace.size() ? _stackTrace[i].load(std::memory_order_relaxed)
                                : StackTraceLogType::None;
}

void Logger::set_stackTraceLogType(LogType type, StackTraceLogType detail) noexcept {
  const std::size_t i = Index(type);
  if (i < _stackTrace.size()) _stackTrace[i].store(detail, std::memory_order_relaxed);
}

void Logger::Log(LogType type, std::string_view message, const Object* /*context*/) {
  if (!IsLogTypeAllowed(type)) return;
  if (consoleOutput()) WriteToConsole(type, message);
  if (t_inHandler) return;

  const bool onMain = MainThread::IsCurrent();
  const bool toMainHandlers = !_mainThread.Empty();
  if (_threaded.Empty() && !toMainHandlers) return;

  // Capturing a stack is costly; only entries somebody will see pay for it.
  std::string condition(message);
  std::string stackTrace = StackTrace::ForLog(stackTraceLogType(type));
  Deliver(_threaded, condition, stackTrace, type);
  if (!toMainHandlers) return;
  if (onMain) {
    Deliver(_mainThread, condition, stackTrace, type);
  } else {
    std::lock_guard lock(_queueMutex);
    _queue.push_back({std::move(condition), std::move(stackTrace), type});
  }
}

void Logger::Deliver(const detail::LogHandlerList& handlers, const std::string& condition,
                     const std::string& stackTrace, LogType type) {
  if (handlers.Empty()) return;
  HandlerScope scope;
  const auto entries = handlers.Current();
  for (const auto& entry : *entries) {
    try {
      detail::LogHandlerList::Call(*entry, condition, stackTrace, type);
    } catch (const std::exception& e) {
      // Inside the handler scope this reaches the console only.
      Log(LogType::Exception, "A log handler threw " + detail::ExceptionText(e));
    } catch (...) {
      Log(LogType::Exception, "A log handler threw an exception that is not a std::exception");
    }
  }
}

void Logger::WriteToConsole(LogType type, std::string_view condition) const {
  // Each thread builds its lines in a buffer it keeps, so a console line allocates nothing once
  // the buffer has grown. A line logged after the buffer is gone (a static destructor logging
  // at exit) builds its own.
  std::string late;
  std::string& line = t_consoleLineGone ? late : t_consoleLine.text;
  line.clear();
  line += '[';
  line += ToString(type);
  line += "] ";
  // Only a line with a tag in it asks whether stderr is a terminal.
  const bool terminal =
      condition.find('<') != std::string_view::npos && ::isatty(STDERR_FILENO) == 1;
  detail::AppendConsoleText(line, condition, terminal);
  line += '\n';
  // One write per line keeps lines from different threads whole.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int Logger::AddLogHandler(Handler handler) {
  const int token = _nextToken.fetch_add(1, std::memory_order_relaxed);
  _mainThread.Add(token, std::move(handler));
  return token;
}

bool Logger::RemoveLogHandler(int token) { return _mainThread.Remove(token); }

int Logger::AddThreadedLogHandler(Handler handler) {
  const int token = _nextToken.fetch_add(1, std::memory_order_relaxed);
  _threaded.Add(token, std::move(handler));
  return token;
}

bool Logger::RemoveThreadedLogHandler(int token) { return _threaded.Remove(token); }

std::size_t Logger::DispatchQueuedLogs() {
  if (t_inHandler || !MainThread::IsCurrent()) return 0;
  {
    std::lock_guard lock(_queueMutex);
    if (_queue.empty()) return 0;
    ALDER_ASSERT(_dispatching.empty(),
                 "the last dispatch cleared its batch before this one takes the queue");
    _dispatching.swap(_queue);
  }
  const std::size_t count = _dispatching.size();
  for (const QueuedLog& entry : _dispatching)
    Deliver(_mainThread, entry.condition, entry.stackTrace, entry.type);
  _dispatching.clear();
  return count;
}

std::size_t Logger::queuedLogCount() const {
  std::lock_guard lock(_queueMutex);
  return _queue.size();
}

}  // namespace alder
