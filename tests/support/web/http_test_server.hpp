#pragma once
// A small HTTP/1.1 server on 127.0.0.1, at a port of the system's choosing, for what a static
// server will not answer: a POST, a scripted status line and headers, an answer without
// Content-Length, a Content-Range from the wrong offset. It records every request. Each
// connection gets one answer and is closed; the server runs on its own thread from
// construction to destruction.
//
//   alder::test::HttpTestServer server;
//   server.Serve("/hello.txt", "hello");                          // GET and HEAD, with Range
//   server.Answer("/report", HttpAnswer(500, "down"));            // the same answer every time
//   server.Answer("/echo", [](const RecordedRequest& r) { return HttpAnswer(200, r.body); });
//   auto request = alder::WebRequest::Get(server.Url("/hello.txt"));
//   ... pump until done ...
//   EXPECT_EQ(server.Requests().at(0).Header("Range"), "bytes=0-");
//
// A request is matched by its path (the target without "?query"); paths nothing was set for
// are answered 404 Not Found. Nothing here waits on the clock: an answer is sent as soon as
// its request has arrived, so the test decides every step by the frames it runs.
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace alder::test {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;  // "/path?query"
  HttpHeaders headers;
  std::string body;
  std::optional<std::string> Header(std::string_view name) const;  // case-insensitive
  std::string Path() const;                                        // the target without "?query"
};

//   HttpAnswer(500, "database down")
//   HttpAnswer(301).WithHeader("Location", server.Url("/folder/"))
//   HttpAnswer().WithoutContentLength()
struct HttpAnswer {
  explicit HttpAnswer(int answerStatus = 200, std::string answerBody = {})
      : status(answerStatus), body(std::move(answerBody)) {}
  HttpAnswer& WithReason(std::string text) {
    reason = std::move(text);
    return *this;
  }
  HttpAnswer& WithHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  // The body then ends where the connection closes.
  HttpAnswer& WithoutContentLength() {
    contentLength = false;
    return *this;
  }

  int status;
  std::string reason;   // empty: the standard phrase of the status ("Not Found")
  HttpHeaders headers;  // sent as given, after the status line
  std::string body;     // not sent to a HEAD request
  bool contentLength = true;
};

class HttpTestServer {
 public:
  // Runs on the server's thread, while no other request is answered.
  using Script = std::function<HttpAnswer(const RecordedRequest&)>;

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  const std::string& url() const { return _url; }  // "http://127.0.0.1:<port>"
  std::string Url(std::string_view path) const { return _url + std::string(path); }
  int port() const { return _port; }

  // GET and HEAD of `path` answer `bytes` as a file server does: 200 with the whole body, or
  // for one "Range: bytes=first-[last]" or "bytes=-suffix" 206 with its Content-Range, or 416
  // with "bytes */size" when the range starts past the end. Other methods get 405.
  void Serve(std::string path, std::string bytes);
  void Answer(std::string path, HttpAnswer answer);
  void Answer(std::string path, Script script);

  // Complete requests so far, in arrival order; a request is recorded before it is answered.
  std::vector<RecordedRequest> Requests() const;

 private:
  void Run();
  void Handle(int client);
  HttpAnswer AnswerTo(const RecordedRequest& request);

  int _listener = -1;
  int _wakeRead = -1;
  int _wakeWrite = -1;
  int _port = 0;
  std::string _url;
  mutable std::mutex _mutex;
  std::map<std::string, Script, std::less<>> _routes;
  std::vector<RecordedRequest> _requests;
  std::thread _thread;
};

}  // namespace alder::test
