/*
 * Tracks one child process by its id and collects its end with waitpid. A positive _id with
 * _exited false means the child has still to be collected; Collect then records the result, and
 * later queries answer from the stored fields. A handle dropped or overwritten before that passes
 * the waiting to a detached thread.
 */
#include "framework/Runtime/Utility/UtilProcess.hpp"

#include <sys/wait.h>

#include <cerrno>
#include <thread>

namespace CorvidFramework::Util {

// The source is left with id -1, so its destructor returns at once and two handles never wait for
// the same child.
Process::Process(Process&& other) noexcept
    : _id(std::exchange(other._id, -1)), _exited(other._exited), _exitCode(other._exitCode) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // Must come before _id is overwritten, or the program held so far would never be collected.
    LeaveRunning();
    _id = std::exchange(other._id, -1);
    _exited = other._exited;
    _exitCode = other._exitCode;
  }
  return *this;
}

Process::~Process() { LeaveRunning(); }

bool Process::HasExited() {
  if (_exited || _id <= 0) return true;
  int status = 0;
  pid_t ended = 0;
  // A signal can interrupt the call, which is then repeated. While the program runs, WNOHANG makes
  // waitpid return 0, so Collect is skipped.
  while ((ended = waitpid(_id, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (ended == _id) Collect(status);
  return _exited;
}

int Process::WaitForExit() {
  if (!_exited && _id > 0) {
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(_id, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended == _id) Collect(status);
  }
  return ExitCode();
}

int Process::ExitCode() {
  if (!HasExited()) throw alder::InvalidOperationException(NotExitedText);
  return _exitCode;
}

void Process::Collect(int status) noexcept {
  _exited = true;
  // An exit with status 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
  _exitCode = WIFEXITED(status)     ? WEXITSTATUS(status)
              : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                    : -1;
}

void Process::LeaveRunning() noexcept {
  if (_id <= 0 || HasExited()) return;
  const pid_t id = _id;
  // From here the thread alone owns the waiting; it captures the copied id, not this handle, which
  // may be gone before the program ends.
  _id = -1;
  try {
    std::thread([id] {
      int status = 0;
      while (waitpid(id, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // No thread to spare: the finished program stays listed until this process ends.
  }
}

}  // namespace CorvidFramework::Util
