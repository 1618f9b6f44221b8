#pragma once
// Call stacks of the running thread, for error logs and the framework's own logger.
//
// C++ exceptions do not carry the stack of their throw site; a trace taken for an exception is
// the stack at the point where it is captured (Debug::LogException records the caller).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log/log_type.hpp"

namespace alder {

struct StackFrame {
  // Source file when known. The engine reads no line tables, so this is empty today; callers
  // must cope with that.
  std::string file;
  // The demangled function, e.g. "game::Player::Jump(float)"; for a frame without a symbol,
  // "module+0xoffset".
  std::string method;
  // The executable or shared library the frame's code lives in.
  std::string module;
  std::uintptr_t address = 0;

  // Code from the C/C++ runtime and other system libraries rather than from this program.
  bool IsSystemFrame() const;
};

class StackTrace {
 public:
  // The calling thread's frames, innermost first, starting at the caller of Capture and
  // leaving out `skipFrames` more.
  [[gnu::noinline]] static std::vector<StackFrame> Capture(int skipFrames = 0);

  // One frame per line, each ending in '\n': "method" or "method (at file)".
  static std::string Format(const std::vector<StackFrame>& frames);

  // The trace text for a log entry at the given detail. ScriptOnly leaves out system frames;
  // leading frames of the logger itself are always dropped, so the first line is the code
  // that logged.
  static std::string ForLog(StackTraceLogType detail);
};

}  // namespace alder
