#pragma once
// Real HTTP servers on 127.0.0.1 for the network tests, and the two ways a server can fail:
//
//   LocalWebServer server(root.path());               // generated listings of `root`
//   server.Url("/start/")                              // "http://127.0.0.1:41234/start/"
//   SilentListener silent;                             // takes connections, never answers
//   const int closed = UnusedPort();                   // nothing listens there
//
// The listing server is scripts/test-autoindex-server (nginx with autoindex, or Python's
// http.server), started with posix_spawn and an argument vector and stopped with SIGTERM by its
// id. Readiness is a connect() that succeeds, tried a bounded number of times; between tries
// the test waits on the server's process, so a server that dies is seen at once.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/framework/Runtime/Utility/tool_runner.hpp"

extern char** environ;

namespace CorvidFramework::test {

inline sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A loopback socket bound to a port of the system's choosing; -1 when none could be had.
inline int BoundLoopbackSocket(int& port) {
  const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socketFd < 0) return -1;
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(socketFd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return socketFd;
}

// A port that was free a moment ago; the server started on it may still lose it to another
// program, which LocalWebServer answers by trying another one.
inline int UnusedPort() {
  int port = 0;
  const int socketFd = BoundLoopbackSocket(port);
  if (socketFd < 0) throw std::runtime_error("no free loopback port");
  ::close(socketFd);
  return port;
}

inline bool AcceptsConnections(int port) {
  const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socketFd < 0) return false;
  const sockaddr_in address = LoopbackAddress(port);
  const bool connected = ::connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socketFd);
  return connected;
}

// Listens and never accepts: the kernel completes each connection, and no answer ever comes.
// Closing it resets the connections still waiting.
class SilentListener {
 public:
  SilentListener() {
    _socket = BoundLoopbackSocket(_port);
    if (_socket < 0 || ::listen(_socket, 16) != 0) throw std::runtime_error("cannot listen on loopback");
  }
  ~SilentListener() { ::close(_socket); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(_port) + std::string(path); }

 private:
  int _socket = -1;
  int _port = 0;
};

class LocalWebServer {
 public:
  static constexpr int kPortTries = 5;
  static constexpr int kConnectAttempts = 500;
  static constexpr int kWaitBetweenAttemptsMilliseconds = 10;

  explicit LocalWebServer(std::string root) : _root(std::move(root)) {
    for (int tries = 0; tries < kPortTries; ++tries) {
      _port = UnusedPort();
      Start();
      if (WaitUntilServing()) return;
      Stop();
    }
    throw std::runtime_error("the test web server did not start: " + ServerLog());
  }
  ~LocalWebServer() { Stop(); }
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  int port() const noexcept { return _port; }
  std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(_port) + std::string(path); }

 private:
  static std::string ScriptPath() {
    // This header lies in tests/framework/Runtime/Utility/ of the source tree.
    const std::filesystem::path repository = std::filesystem::path(__FILE__).parent_path() / "../../../..";
    return (repository / "scripts/test-autoindex-server").lexically_normal().string();
  }

  void Start() {
    const std::string logFile = _state / "server.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::string script = ScriptPath();
    const std::string port = std::to_string(_port);
    std::vector<char*> argv = {const_cast<char*>(script.c_str()), const_cast<char*>(_root.c_str()),
                               const_cast<char*>(port.c_str()), const_cast<char*>(_state.path().c_str()), nullptr};
    const int spawned = posix_spawn(&_pid, script.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + script + ": " + std::strerror(spawned));
    _processFd = static_cast<int>(::syscall(SYS_pidfd_open, _pid, 0));
  }

  bool WaitUntilServing() {
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
      if (AcceptsConnections(_port)) return true;
      if (ServerHasEnded()) return false;
    }
    return false;
  }

  // Waits up to the pause between attempts, and less when the server ends in the meantime.
  bool ServerHasEnded() {
    if (_processFd >= 0) {
      pollfd process{_processFd, POLLIN, 0};
      return ::poll(&process, 1, kWaitBetweenAttemptsMilliseconds) > 0;
    }
    ::poll(nullptr, 0, kWaitBetweenAttemptsMilliseconds);
    int status = 0;
    if (::waitpid(_pid, &status, WNOHANG) != _pid) return false;
    _pid = -1;
    return true;
  }

  void Stop() {
    if (_processFd >= 0) ::close(_processFd);
    _processFd = -1;
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    int status = 0;
    while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    _pid = -1;
  }

  std::string ServerLog() const {
    std::string log;
    for (const char* name : {"server.log", "error.log"}) {
      std::ifstream in(_state / name);
      log += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return log;
  }

  std::string _root;
  TempFolder _state{"corvid-web-server"};
  int _port = 0;
  pid_t _pid = -1;
  int _processFd = -1;
};

}  // namespace CorvidFramework::test
