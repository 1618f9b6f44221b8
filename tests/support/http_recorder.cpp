/*
 * A single background thread accepts loopback connections one at a time, reads one request from
 * each, stores it and sends back the configured reply. The constructor opens the sockets and
 * starts the thread last; Serve waits for connections and passes each to Handle, which parses,
 * records and answers. The recorded requests and the reply fields are shared with the test's
 * thread, so both sides touch them under _mutex. The destructor wakes the loop through a pipe and
 * joins the thread before it closes the descriptors.
 */
#include "tests/support/http_recorder.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace alder::test {

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts matter too: tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Returns a view into the caller's bytes, so it lives only as long as they do. A carriage return
// is dropped at the end only.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Reads more of the connection into `buffer`; false at its end, on an error, or when nothing
// arrives for a few seconds (a test client never pauses that long).
bool ReadMore(int fd, std::string& buffer) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 5000) != 1) return false;
  char chunk[4096];
  const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer.append(chunk, static_cast<std::size_t>(n));
  return true;
}

// send may accept only part of the bytes, so the view shrinks by what went out until it is empty.
// On an error the rest is dropped without a report.
void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE could
    // end the whole test process.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// With repeated headers the first one received wins. A header that is present but empty gives an
// empty string, not nullopt.
std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (SameName(n, name)) return v;
  return std::nullopt;
}

HttpRecorder::HttpRecorder() {
  _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below writes the chosen one back into
  // address for the URL.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int pipeEnds[2];
  // The pipe comes last in the chain, so on any failure the listener is the only descriptor that
  // can be open. It must be closed here because no destructor runs when a constructor throws.
  if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(_listener, 16) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe(pipeEnds) != 0) {
    if (_listener >= 0) ::close(_listener);
    throw std::runtime_error("HttpRecorder: cannot listen on 127.0.0.1");
  }
  _wakeRead = pipeEnds[0];
  _wakeWrite = pipeEnds[1];
  _url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  // Started last, since Serve reads _listener and _wakeRead at once. The socket already listens,
  // so a client may connect before the first accept.
  _thread = std::thread([this] { Serve(); });
}

// The byte makes the wake pipe readable, which ends Serve. The join waits for a request still
// being handled, and the descriptors stay open until then because the thread uses them.
HttpRecorder::~HttpRecorder() {
  const char stop = 'x';
  (void)!::write(_wakeWrite, &stop, 1);
  _thread.join();
  ::close(_listener);
  ::close(_wakeRead);
  ::close(_wakeWrite);
}

// All three fields change under one lock, so a reply never mixes old and new values.
void HttpRecorder::SetReply(int status, std::string reason, std::string body) {
  std::lock_guard lock(_mutex);
  _status = status;
  _reason = std::move(reason);
  _body = std::move(body);
}

std::vector<RecordedRequest> HttpRecorder::Requests() const {
  std::lock_guard lock(_mutex);
  return _requests;
}

void HttpRecorder::Serve() {
  while (true) {
    pollfd fds[2] = {{_listener, POLLIN, 0}, {_wakeRead, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // Checked before the listener, so a stop wins over a connection that is also waiting.
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Handle(client);
    ::close(client);
  }
}

void HttpRecorder::Handle(int client) {
  std::string buffer;
  std::size_t headerEnd;
  // The whole buffer is searched after each read, so a blank line split between two reads is still
  // found.
  while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos)
    if (!ReadMore(client, buffer)) return;

  RecordedRequest request;
  // A view into buffer: later reads may move those bytes, so everything kept from the head is
  // copied into request before the body is read.
  std::string_view head(buffer.data(), headerEnd);
  std::size_t lineEnd = head.find("\r\n");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const std::size_t firstSpace = requestLine.find(' ');
  // For "GET /a?b HTTP/1.1" the spaces are at 3 and 8, so the target is the 4 characters from
  // position 4: "/a?b".
  const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
  request.method = std::string(requestLine.substr(0, firstSpace));
  request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
  std::size_t contentLength = 0;
  // lineEnd is the end of the line handled last. The head stops before the blank line, so its last
  // header has no line break after it and the search gives npos, which ends the loop.
  while (lineEnd != std::string_view::npos) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // strtoul gives 0 for text that is not a number, which then counts as no body.
    if (SameName(name, "Content-Length")) contentLength = std::strtoul(std::string(value).c_str(), nullptr, 10);
    request.headers.emplace_back(std::string(name), std::string(value));
  }
  const std::size_t bodyStart = headerEnd + 4;
  // Part of the body may have arrived with the headers, so only the rest is awaited. A request cut
  // short is neither recorded nor answered.
  while (buffer.size() < bodyStart + contentLength)
    if (!ReadMore(client, buffer)) return;
  request.body = buffer.substr(bodyStart, contentLength);

  std::string reply;
  {
    // The reply is composed under the lock but sent after it is released, so a slow client does
    // not block SetReply or Requests.
    std::lock_guard lock(_mutex);
    _requests.push_back(std::move(request));
    reply = "HTTP/1.1 " + std::to_string(_status) + " " + _reason + "\r\nContent-Length: " +
            std::to_string(_body.size()) + "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + _body;
  }
  SendAll(client, reply);
}

}  // namespace alder::test
