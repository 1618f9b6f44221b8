#include "tests/support/web/content_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace alder::test {

namespace {

namespace fs = std::filesystem;

// The script sits in the source tree; the build names the tree's root (__FILE__ may be relative
// when the compiler runs through a cache that rewrites paths).
fs::path ScriptPath() { return fs::path(ALDER_SOURCE_DIR) / "scripts" / "content-server"; }

// Runs the script with these arguments and waits for it; its exit status.
int RunScript(const std::vector<std::string>& args) {
  std::vector<std::string> all;
  all.push_back(ScriptPath().string());
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The script prints the address for people; the port file is what counts here.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One connect with a bounded wait: the script has already seen the port accept, this only
// confirms it from this process.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (!ok && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 5000) == 1) {
      int error = 0;
      socklen_t length = sizeof error;
      ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
  }
  ::close(fd);
  return ok;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ContentServer::ContentServer(std::string root, std::uint64_t slowBytesPerSecond)
    : _root(std::move(root)) {
  std::string pattern = (fs::temp_directory_path() / "alder-content-server-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("ContentServer: cannot create a state folder");
  _stateDir = pattern;
  const fs::path portFile = fs::path(_stateDir) / "port";
  // Owned by this process: a test that crashes before the destructor still stops its server.
  const int status =
      RunScript({"start", _root, portFile.string(), "--limit-rate",
                 std::to_string(slowBytesPerSecond), "--owner", std::to_string(::getpid())});
  std::string portText = status == 0 ? ReadFile(portFile) : std::string();
  _port = std::atoi(portText.c_str());
  if (status != 0 || _port <= 0 || !Accepts(_port)) {
    const std::string log =
        ReadFile(fs::path(_stateDir) / "error.log") + ReadFile(fs::path(_stateDir) / "start.log");
    RunScript({"stop", _stateDir});
    std::error_code ignored;
    fs::remove_all(_stateDir, ignored);
    throw std::runtime_error("ContentServer: the server for " + _root + " did not start (status " +
                             std::to_string(status) + "): " + log);
  }
  _url = "http://127.0.0.1:" + std::to_string(_port);
}

ContentServer::~ContentServer() {
  RunScript({"stop", _stateDir});
  std::error_code ignored;
  fs::remove_all(_stateDir, ignored);
}

}  // namespace alder::test
