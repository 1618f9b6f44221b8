#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests that send requests a static server cannot
// answer (POST): it records each request and answers every one with the same reply, then
// closes the connection. Runs on its own thread from construction to destruction.
//
//   alder::test::HttpRecorder server;
//   auto request = alder::WebRequest::Post(server.url() + "/report", "text");
//   ... pump until done ...
//   EXPECT_EQ(server.Requests().at(0).body, "text");
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace alder::test {

struct RecordedRequest {
  std::string method;
  std::string target;  // "/path?query"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::optional<std::string> Header(std::string_view name) const;  // case-insensitive
};

class HttpRecorder {
 public:
  HttpRecorder();
  ~HttpRecorder();
  HttpRecorder(const HttpRecorder&) = delete;
  HttpRecorder& operator=(const HttpRecorder&) = delete;

  // The reply to every later request; 200 with an empty body until set.
  void SetReply(int status, std::string reason, std::string body);

  const std::string& url() const { return _url; }  // "http://127.0.0.1:<port>"
  // Complete requests so far; a request is recorded before its reply is sent.
  std::vector<RecordedRequest> Requests() const;

 private:
  void Serve();
  void Handle(int client);

  int _listener = -1;
  int _wakeRead = -1;
  int _wakeWrite = -1;
  std::string _url;
  mutable std::mutex _mutex;
  std::vector<RecordedRequest> _requests;
  int _status = 200;
  std::string _reason = "OK";
  std::string _body;
  std::thread _thread;
};

}  // namespace alder::test
