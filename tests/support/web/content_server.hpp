#pragma once
// A real HTTP server for network tests: scripts/content-server (nginx on 127.0.0.1, a free port)
// serving `root` at "/" (Range, HEAD, directory listings), the same tree under "/norange/"
// (ranges ignored: always the whole file with 200) and under "/slow/" (limited to
// `slowBytesPerSecond`). Started in the constructor, ready when it returns (throws
// std::runtime_error when the server does not come up), stopped in the destructor.
//
//   alder::test::ContentServer server(folder);
//   auto request = alder::WebRequest::Get(server.url() + "/a.txt");
#include <cstdint>
#include <string>

namespace alder::test {

class ContentServer {
 public:
  explicit ContentServer(std::string root, std::uint64_t slowBytesPerSecond = 1024);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  const std::string& url() const { return _url; }  // "http://127.0.0.1:<port>"
  int port() const { return _port; }
  const std::string& root() const { return _root; }
  // nginx's access log, one line per request.
  std::string accessLog() const { return _stateDir + "/access.log"; }

 private:
  std::string _root;
  std::string _stateDir;
  std::string _url;
  int _port = 0;
};

}  // namespace alder::test
