#pragma once
// The log file writer: copies the engine's log into a daily file in the persistent data folder.
//
//   ModuleCenter::CreateModule<CorvidLogWriter>();   // opens today's file, listens to the log
//   CorvidLogWriter::Instance()->OnEnterGame();      // no launcher does this: writing starts here
//   LogCorvid::LogToMainThread("from a worker");     // any thread
//
// File: "<persistent data>/log-<year>-<month>-<day>.txt" (no leading zeros) of the local date at
// creation, used for the whole run, UTF-8, appended to; a new file starts with a byte-order mark.
// Line: "[LOG]|<local date-time>|<letter>|<message>\n", the letter "E" for errors, assertions and
// exceptions, "W" for warnings, "L" for info; an "E" line from the engine's log is followed by its
// stack trace. Warnings of the engine's log are not copied. Lines are written at most every 0.5 s
// of real time, the engine's first, then those handed over from other threads.
//
// Before opening, the oldest log files by the date in their names are deleted until 7 remain;
// today's file is never deleted, and files named otherwise are left alone. A file that cannot be
// opened, or a write that fails, is logged once: the writer keeps running, drops the lines it
// could not write and never writes a line twice. Inside the editor it does nothing at all.
//
// Everything but LogToMainThread runs on the main thread.
#include <any>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log/log_type.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace CorvidFramework::Core {

// One line waiting for the file.
struct log_info {
  alder::LogType type = alder::LogType::Log;
  std::string msg;
  // Null for lines handed over from other threads.
  std::optional<std::string> stackTrace;
};

class CorvidLogWriter final : public ModuleSingleton<CorvidLogWriter>, public IModule {
 public:
  static constexpr int MAX_LOG_FILE_CNT = 7;
  static constexpr float LOG_TIME = 0.5f;

  CorvidLogWriter();
  // Stops listening to the engine's log and closes the file.
  ~CorvidLogWriter() override;

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override;
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  // Clears the instance only; the file and the subscription last as long as this object.
  void OnTermination() override;

  void OnEnterGame();
  // Writing off, queued lines dropped, file closed.
  void OnQuitGame();

  // Any thread.
  void LogToMainThread(alder::LogType type, std::string msg);
  // The engine's log notification (main thread).
  void LogHandler(const std::string& condition, const std::string& stackTrace, alder::LogType type);

  // The letter a line of this type carries ("" for an unknown type).
  static std::string_view LevelLetter(alder::LogType type) noexcept;
  // "log-2026-3-7.txt".
  static std::string LogFileName(int year, int month, int day);

 private:
  // Lines kept while writing is off (nothing drains them until OnEnterGame); later ones are
  // dropped so a game that never switches writing on does not grow without end.
  static constexpr std::size_t kMaxWaitingLines = 10000;

  void DeleteOldLogFiles(const std::string& folder, int year, int month, int day);
  void OpenLogFile(const std::string& path);
  void CloseLogFile() noexcept;
  // Appends the lines to the write buffer.
  void AppendLines(const std::vector<log_info>& lines, bool withStackTrace);
  // Writes the buffer as one batch: all of it, or (after failing) nothing.
  void FlushBuffer();
  void ReportFileError(std::string_view format, const std::string& path, int error);

  bool isEnableLog = false;
  std::mutex _queueLock;
  std::vector<log_info> backList;
  std::vector<log_info> frontList;
  std::vector<log_info> logInfos;
  // The file descriptor of today's file, -1 when there is none.
  int writer = -1;
  float logTime = 0;

  int _logHandlerToken = 0;
  std::string _filePath;
  std::string _writeBuffer;
  std::string _passTime;
  // A failure is reported once; a successful write re-arms the report.
  bool _writeFailureReported = false;
};

}  // namespace CorvidFramework::Core
