#pragma once
// The stand-in translation service (scripts/translate-server) for one test: started on
// 127.0.0.1 at a free port in the constructor, stopped in the destructor; every request it got
// is read back with Requests().
//
//   CorvidFramework::test::TranslateServer server;           // or TranslateServer(true): https
//   settings.BaseAddress = server.url();
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace CorvidFramework::test {

class TranslateServer {
 public:
  explicit TranslateServer(bool tls = false, double stallSeconds = 5) {
    namespace fs = std::filesystem;
    _dir = fs::temp_directory_path() /
           ("translate-server-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
    fs::create_directories(_dir);
    const std::string script = std::string(ALDER_SOURCE_DIR) + "/scripts/translate-server";
    std::vector<std::string> args{script, (_dir / "port").string(), (_dir / "record").string(),
                                  "--stall", std::to_string(stallSeconds)};
    if (tls) {
      const std::string cert = (_dir / "cert.pem").string(), key = (_dir / "key.pem").string();
      const std::string make =
          "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 "
          "-days 1 -keyout " +
          key + " -out " + cert + " >/dev/null 2>&1";
      if (std::system(make.c_str()) != 0)
        throw std::runtime_error("openssl could not make a certificate");
      args.insert(args.end(), {"--tls", cert, key});
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("scripts/translate-server did not start");
    // The server writes its port once it listens: a bounded wait for a child process.
    for (int i = 0; i < 500 && !fs::exists(_dir / "port"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(_dir / "port");
    int port = 0;
    if (!(in >> port)) throw std::runtime_error("scripts/translate-server did not come up");
    _url = std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
  }
  ~TranslateServer() {
    if (_pid > 0) {
      ::kill(_pid, SIGTERM);
      int status = 0;
      ::waitpid(_pid, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
  }
  TranslateServer(const TranslateServer&) = delete;
  TranslateServer& operator=(const TranslateServer&) = delete;

  const std::string& url() const { return _url; }

  // The requests received so far, one JSON object each: "path", "key" (its values), "fields".
  std::vector<nlohmann::json> Requests() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(_dir / "record");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

 private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }
  std::filesystem::path _dir;
  std::string _url;
  pid_t _pid = 0;
};

}  // namespace CorvidFramework::test
