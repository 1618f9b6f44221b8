#pragma once
// A peer program the network tests run beside themselves: its stdout comes through a pipe,
// read line by line without blocking the test's ticking; it is killed if still running at
// the end.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace alder::test {

class ChildProcess {
 public:
  explicit ChildProcess(std::vector<std::string> args, std::vector<std::string> env = {}) {
    int ends[2];
    if (pipe(ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The given entries replace the inherited ones of the same name.
    std::vector<std::string> environment = env;
    for (char** e = environ; *e; ++e) {
      std::string entry(*e);
      bool replaced = false;
      for (const std::string& given : env)
        replaced |= entry.compare(0, given.find('=') + 1, given, 0, given.find('=') + 1) == 0;
      if (!replaced) environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    _out = ends[0];
    fcntl(_out, F_SETFL, O_NONBLOCK);
  }
  ~ChildProcess() {
    if (_pid > 0 && !_exited) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
    if (_out >= 0) ::close(_out);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return _pid > 0; }
  // Reads what is there; true once the child has exited (its exit code in exitCode()).
  bool Poll() {
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(_out, buffer, sizeof buffer)) > 0)
      _text.append(buffer, static_cast<std::size_t>(got));
    if (!_exited && _pid > 0) {
      int status = 0;
      if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _exited = true;
        _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        while ((got = ::read(_out, buffer, sizeof buffer)) > 0)
          _text.append(buffer, static_cast<std::size_t>(got));
      }
    }
    return _exited;
  }
  // Whole lines printed so far.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::size_t at = 0, end;
    while ((end = _text.find('\n', at)) != std::string::npos) {
      lines.push_back(_text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }
  int exitCode() const { return _exitCode; }

 private:
  pid_t _pid = -1;
  int _out = -1;
  bool _exited = false;
  int _exitCode = -1;
  std::string _text;
};

}  // namespace alder::test
