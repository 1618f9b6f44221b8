#pragma once
// Util::Program: starting external programs, and the process's own memory use.
//
//   Util::Process host = Util::Program::StartRuntimeHostProcess(toolsFolder, "Builder.dll");
//   const std::int64_t bytes = Util::Program::GetMemoryUsage();
//
// Programs are started directly with an argument vector, never through a shell: a caller's
// text given as an argument arrives as that one argument, byte for byte, whatever quotes, ";",
// "$(...)" or blanks it holds, and cannot change which program runs. The started program shares
// this process's standard streams and environment; nothing waits for it.
#include <cstdint>
#include <string>

#include "framework/Runtime/Utility/UtilProcess.hpp"

namespace CorvidFramework::Util {

class Program {
 public:
  Program() = delete;

  static constexpr const char* NoFileNameText =
      "Cannot start process because a file name has not been provided.";
  static constexpr const char* NulCharacterText = "Null character in path or argument.";

  // Starts the runtime launcher (RuntimeHostFileName) in `workingDirectory` (the current folder
  // when empty) with `dllName` as its one argument (none when empty).
  static Process StartRuntimeHostProcess(const std::string& workingDirectory,
                                         const std::string& dllName);
  // Starts the program at `filePath`, without arguments; a name without "/" is looked up on
  // PATH. Documents are not opened: a file that is not a program fails like a missing one.
  static Process StartProcess(const std::string& filePath);
  // Both: InvalidOperationException NoFileNameText for an empty program name, ArgumentException
  // NulCharacterText for a zero byte in the name or the argument; a program that
  // cannot be started is Win32Exception "An error occurred trying to start process '{0}' with
  // working directory '{1}'. {2}" (program, working folder, the system's reason).

  // The bytes of this process's pages now in memory (its resident set).
  static std::int64_t GetMemoryUsage();

  // The runtime launcher's file name (looked up on PATH when it holds no "/"); "dotnet" at
  // start. Any thread.
  static std::string RuntimeHostFileName();
  static void set_RuntimeHostFileName(std::string fileName);
};

}  // namespace CorvidFramework::Util
