/*
 * Gathers log lines in memory and writes them to the daily file in batches from the frame update.
 * The engine's lines reach logInfos through a handler, those of other threads reach backList under
 * _queueLock, and OnUpdate empties the two in that order. OnInit has to come first, since it
 * subscribes and opens the file; OnEnterGame then turns writing on, and until it does both queues
 * fill up to a cap. isEnableLog changes under the lock because LogToMainThread reads it on other
 * threads.
 */
#include "framework/Runtime/Log/CorvidLogWriter.hpp"

#include <utility>

#include "engine/core/app/application.hpp"
#include "engine/core/base/datetime.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"

ALDER_TYPE(CorvidFramework::Core::CorvidLogWriter, void, "CorvidFramework.Core.CorvidLogWriter",
           traits(CorvidFramework::Core::UpdateRefreshAttribute),
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

namespace {
// Room for a busy half second without growing.
constexpr std::size_t kQueueCapacity = 100;
}  // namespace

CorvidLogWriter::CorvidLogWriter() {
  backList.reserve(kQueueCapacity);
  frontList.reserve(kQueueCapacity);
}

CorvidLogWriter::~CorvidLogWriter() {
  // A token of zero means OnInit made no subscription, as in the editor. The handler captures
  // this, so it must be gone before the object is.
  if (_logHandlerToken != 0) alder::Debug::RemoveLogHandler(_logHandlerToken);
  CloseLogFile();
}

std::string_view CorvidLogWriter::LevelLetter(alder::LogType type) noexcept {
  switch (type) {
    case alder::LogType::Error:
    case alder::LogType::Assert:
    case alder::LogType::Exception:
      return "E";
    case alder::LogType::Warning:
      return "W";
    case alder::LogType::Log:
      return "L";
  }
  return "";
}

void CorvidLogWriter::OnInit(const std::any& /*createParam*/) {
  // The day of start-up names the file for the whole run, also past midnight.
  const alder::DateTime today = alder::DateTime::Now();
  if (alder::Application::isEditor()) return;
  // Subscribed ahead of the file steps below, so that an error they log can already be queued for
  // the file.
  _logHandlerToken = alder::Debug::AddLogHandler(
      [this](const std::string& condition, const std::string& stackTrace, alder::LogType type) {
        LogHandler(condition, stackTrace, type);
      });
  const std::string folder = alder::Application::persistentDataPath();
  DeleteOldLogFiles(folder, today.Year(), today.Month(), today.Day());
  OpenLogFile(folder + "/" + LogFileName(today.Year(), today.Month(), today.Day()));
  logTime = 0;
}

void CorvidLogWriter::OnTermination() { Destroy(); }

void CorvidLogWriter::OnEnterGame() {
  std::lock_guard lock(_queueLock);
  isEnableLog = true;
}

void CorvidLogWriter::OnQuitGame() {
  {
    std::lock_guard lock(_queueLock);
    isEnableLog = false;
    backList.clear();
  }
  frontList.clear();
  CloseLogFile();
}

void CorvidLogWriter::LogToMainThread(alder::LogType type, std::string msg) {
  std::lock_guard lock(_queueLock);
  // The cap holds only while writing is off; once it is on, OnUpdate drains the queue and nothing
  // is dropped here. At 10000 waiting lines the newest one is lost.
  if (!isEnableLog && backList.size() >= kMaxWaitingLines) return;
  backList.push_back({type, std::move(msg), std::nullopt});
}

void CorvidLogWriter::LogHandler(const std::string& condition, const std::string& stackTrace,
                                 alder::LogType type) {
  if (type == alder::LogType::Warning || alder::Application::isEditor()) return;
  if (!isEnableLog && logInfos.size() >= kMaxWaitingLines) return;
  logInfos.push_back({type, condition, stackTrace});
}

void CorvidLogWriter::OnUpdate() {
  if (alder::Application::isEditor() || !isEnableLog) return;
  const float now = alder::Time::realtimeSinceStartup();
  // Strictly more than 0.5 s must have passed: after a pass at 10.0, an update at 10.5 still waits
  // and one at 10.6 writes.
  if (!(now - logTime > LOG_TIME)) return;
  _passTime.clear();

  // Each batch is taken off its queue before it is written: a line is tried once, so a failed
  // write can never come back as a duplicate in a later pass.
  if (!logInfos.empty()) {
    AppendLines(logInfos, true);
    logInfos.clear();
    FlushBuffer();
  }
  {
    std::lock_guard lock(_queueLock);
    // frontList is empty here because each pass clears it, so the swap takes the waiting lines and
    // leaves backList empty. The lock covers just the swap, so other threads do not wait for the
    // file write.
    if (!backList.empty()) backList.swap(frontList);
  }
  if (!frontList.empty()) {
    AppendLines(frontList, false);
    frontList.clear();
    FlushBuffer();
  }
  logTime = now;
}

void CorvidLogWriter::AppendLines(const std::vector<log_info>& lines, bool withStackTrace) {
  // One time for the pass: the lines of a pass are written within the same instant.
  if (_passTime.empty()) _passTime = alder::DateTime::Now().ToString();
  for (const log_info& line : lines) {
    const std::string_view letter = LevelLetter(line.type);
    _writeBuffer += "[LOG]|";
    _writeBuffer += _passTime;
    _writeBuffer += '|';
    _writeBuffer += letter;
    _writeBuffer += '|';
    _writeBuffer += line.msg;
    _writeBuffer += '\n';
    if (withStackTrace && letter == "E" && line.stackTrace) _writeBuffer += *line.stackTrace;
  }
}

}  // namespace CorvidFramework::Core
