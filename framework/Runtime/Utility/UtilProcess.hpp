#pragma once
// A program that Util::Program started: its id, whether it has ended and how. The handle does
// not stop the program: dropped while the program runs, it leaves a thread behind that collects
// the program's end, so no finished child lingers in the process table.
//
//   Util::Process tool = Util::Program::StartProcess("/usr/bin/convert");
//   if (tool.WaitForExit() != 0) ...
#include <sys/types.h>

#include <string>
#include <utility>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Util {

// The platform's error for a program that could not be started; NativeErrorCode() is the
// system's error number.
class Win32Exception : public alder::SystemException {
 public:
  Win32Exception(std::string message, int nativeErrorCode)
      : alder::SystemException(std::move(message)), _nativeErrorCode(nativeErrorCode) {}
  int NativeErrorCode() const noexcept { return _nativeErrorCode; }
  const char* TypeName() const noexcept override { return "Win32Exception"; }
  const char* FullTypeName() const noexcept override {
    return "System.ComponentModel.Win32Exception";
  }

 private:
  int _nativeErrorCode;
};

class Process {
 public:
  static constexpr const char* NotExitedText =
      "Process must exit before requested information can be determined.";

  explicit Process(pid_t id) noexcept : _id(id) {}
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  int Id() const noexcept { return static_cast<int>(_id); }
  // Does not block.
  bool HasExited();
  // Blocks until the program ends; its exit code.
  int WaitForExit();
  // The program's exit status, or 128 + the signal that ended it. InvalidOperationException
  // (NotExitedText) while it runs.
  int ExitCode();

 private:
  void Collect(int status) noexcept;
  void LeaveRunning() noexcept;

  pid_t _id;
  bool _exited = false;
  int _exitCode = 0;
};

}  // namespace CorvidFramework::Util
