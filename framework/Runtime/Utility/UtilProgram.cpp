/*
 * Starts external programs with posix_spawnp and reports this process's resident memory. Both
 * start methods go through Spawn, which checks the texts, prepares the child's folder and signals,
 * builds the argument vector and returns a Process owning the new id. Failures of the spawn calls
 * become one Win32Exception that names the program and folder. The launcher's name is the only
 * shared state, and a mutex guards it.
 */
#include "framework/Runtime/Utility/UtilProgram.hpp"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "engine/core/base/exceptions.hpp"

// POSIX leaves it to the program to declare this variable; Spawn passes it on so that the child
// inherits the environment.
extern char** environ;

namespace CorvidFramework::Util {

namespace {

std::mutex runtimeHostMutex;
std::string runtimeHostFileName = "dotnet";

// Pairs init with destroy, so the actions are released on every way out of Spawn, including when
// ThrowStartFailure throws.
struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Releases the attributes in the same way when Spawn returns or throws.
struct SpawnAttributes {
  posix_spawnattr_t attributes;
  SpawnAttributes() { posix_spawnattr_init(&attributes); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

// Uses the overload that reports through an error code: if the current folder cannot be read, the
// text is empty and the start failure is still the error the caller sees.
std::string CurrentFolder() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string() : current.string();
}

// The error number is passed in because the posix_spawn functions return it instead of setting
// errno.
[[noreturn]] void ThrowStartFailure(const std::string& program, const std::string& workingDirectory,
                                    int error) {
  throw Win32Exception("An error occurred trying to start process '" + program +
                           "' with working directory '" +
                           (workingDirectory.empty() ? CurrentFolder() : workingDirectory) + "'. " +
                           std::strerror(error),
                       error);
}

Process Spawn(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& workingDirectory) {
  if (program.empty()) throw alder::InvalidOperationException(Program::NoFileNameText);
  // A C argument ends at its first zero byte: the program would see a shortened text.
  if (program.find('\0') != std::string::npos)
    throw alder::ArgumentException(Program::NulCharacterText, "fileName");
  for (const std::string& argument : arguments) {
    if (argument.find('\0') != std::string::npos)
      throw alder::ArgumentException(Program::NulCharacterText, "arguments");
  }

  FileActions files;
  // The folder change happens in the child. Changing this process's own folder would affect all
  // its threads.
  if (!workingDirectory.empty()) {
    const int error =
        posix_spawn_file_actions_addchdir_np(&files.actions, workingDirectory.c_str());
    if (error != 0) ThrowStartFailure(program, workingDirectory, error);
  }
  // A program expects to start with no signal blocked and broken pipes fatal, whatever this
  // process chose for itself.
  SpawnAttributes spawn;
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&spawn.attributes, &none);
  posix_spawnattr_setsigdefault(&spawn.attributes, &defaults);
  // Without these flags the signal mask and the default set prepared above would be ignored.
  posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  // Two more than the arguments: the program's name in front and the null pointer that ends the
  // list. With "Builder.dll" as the one argument, argv has 3 entries.
  argv.reserve(arguments.size() + 2);
  // The entries point into the caller's strings without copying them, so program and arguments
  // must stay unchanged until the spawn call returns. The cast only satisfies the C signature.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  const int error = posix_spawnp(&child, program.c_str(), &files.actions, &spawn.attributes,
                                 argv.data(), environ);
  if (error != 0) ThrowStartFailure(program, workingDirectory, error);
  return Process(child);
}

}  // namespace

Process Program::StartRuntimeHostProcess(const std::string& workingDirectory,
                                         const std::string& dllName) {
  std::vector<std::string> arguments;
  // An empty name is left out altogether; pushing it would hand the launcher one empty argument.
  if (!dllName.empty()) arguments.push_back(dllName);
  // RuntimeHostFileName returns a copy and frees its lock before Spawn begins, so a slow start
  // does not block the setter.
  return Spawn(RuntimeHostFileName(), arguments, workingDirectory);
}

Process Program::StartProcess(const std::string& filePath) { return Spawn(filePath, {}, {}); }

std::int64_t Program::GetMemoryUsage() {
  // statm counts pages: total size first, then the resident ones.
  std::ifstream statm("/proc/self/statm");
  std::int64_t totalPages = 0;
  std::int64_t residentPages = 0;
  if (!(statm >> totalPages >> residentPages))
    throw alder::IOException("Could not read /proc/self/statm.");
  // With pages of 4096 bytes, 2000 resident pages give 8192000 bytes.
  return residentPages * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

std::string Program::RuntimeHostFileName() {
  std::lock_guard lock(runtimeHostMutex);
  return runtimeHostFileName;
}

void Program::set_RuntimeHostFileName(std::string fileName) {
  std::lock_guard lock(runtimeHostMutex);
  runtimeHostFileName = std::move(fileName);
}

}  // namespace CorvidFramework::Util
