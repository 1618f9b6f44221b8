/*
 * Answers loopback HTTP requests from a table of scripts keyed by path, one connection at a time
 * on a background thread. Serve and the Answer overloads all end in a script stored in _routes.
 * For each connection Run calls Handle, which parses one request, gets its answer from AnswerTo
 * and sends the bytes that Written makes of it. _mutex guards the routes and the recorded
 * requests, which the test's thread shares; scripts run outside it. The destructor stops the
 * thread before closing what it uses.
 */
#include "tests/support/web/http_test_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace alder::test {

namespace {

// Header names compare without regard to case. The size check keeps std::equal from reading past
// the end of b.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Only the view shrinks; the caller's bytes stay as they are and must outlive the result.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Reads more of the connection into `buffer`; false at its end, on an error, or when nothing
// arrives for a few seconds (a test client never pauses that long, and a client that went
// away must not hold the server).
bool ReadMore(int fd, std::string& buffer) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 5000) != 1) return false;
  char chunk[4096];
  const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer.append(chunk, static_cast<std::size_t>(n));
  return true;
}

// Loops because send may take fewer bytes than offered. A client that has gone away ends the loop
// quietly: MSG_NOSIGNAL gives an error in place of a SIGPIPE.
void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Used when an answer brings no reason of its own; codes not listed get the neutral word "Status".
std::string StandardReason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 416:
      return "Requested Range Not Satisfiable";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// Accepts the text only if all of it is a decimal number. from_chars stops at the first character
// it cannot use, so the end is checked too: "12x", "-1", an empty text and a value too large for
// size_t all give nullopt.
std::optional<std::size_t> Number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A file server's answer: the whole file, the one range asked for, or 416 past its end. A
// Range it cannot read (several ranges, another unit) is ignored, as nginx ignores it.
HttpAnswer ServedFile(const RecordedRequest& request, const std::string& bytes) {
  if (request.method != "GET" && request.method != "HEAD") return HttpAnswer(405);
  const std::size_t size = bytes.size();
  const std::optional<std::string> range = request.Header("Range");
  std::string_view spec = range ? std::string_view(*range) : std::string_view();
  const std::size_t dash = spec.find('-');
  // For "bytes=4-99" the dash is at 8, so firstText is "4" and lastText is "99".
  const bool oneRange = spec.starts_with("bytes=") && dash != std::string_view::npos &&
                        spec.find(',') == std::string_view::npos;
  if (!oneRange) return HttpAnswer(200, bytes);
  const std::string_view firstText = spec.substr(6, dash - 6);
  const std::string_view lastText = spec.substr(dash + 1);
  std::size_t first = 0;
  // The test for an empty file keeps size - 1 from wrapping round to a huge value.
  std::size_t last = size == 0 ? 0 : size - 1;
  // With no first number the range counts from the end: "bytes=-3" on 10 bytes gives 7 to 9. A
  // suffix longer than the file means all of it, still sent as 206.
  if (firstText.empty()) {
    const std::optional<std::size_t> suffix = Number(lastText);
    if (!suffix) return HttpAnswer(200, bytes);
    // Setting first to size leads to the 416 below, as there is no byte to send.
    if (*suffix == 0 || size == 0)
      first = size;
    else
      first = size - std::min(*suffix, size);
  } else {
    const std::optional<std::size_t> from = Number(firstText);
    const std::optional<std::size_t> to = lastText.empty() ? std::nullopt : Number(lastText);
    // A backwards range such as "5-2" counts as unreadable and gets the whole file, not a 416.
    if (!from || (!lastText.empty() && (!to || *to < *from))) return HttpAnswer(200, bytes);
    first = *from;
    // An end past the file is cut to its last byte: "4-99" on 10 bytes becomes 4 to 9, which is 6
    // bytes.
    if (to) last = std::min(*to, last);
  }
  if (first >= size)
    return HttpAnswer(416).WithHeader("Content-Range", "bytes */" + std::to_string(size));
  return HttpAnswer(206, bytes.substr(first, last - first + 1))
      .WithHeader("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) +
                                       "/" + std::to_string(size));
}

// For HEAD the headers are the same as for GET, including the length of the body, but the body
// itself is left out.
std::string Written(const HttpAnswer& answer, bool head) {
  std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                    (answer.reason.empty() ? StandardReason(answer.status) : answer.reason) +
                    "\r\n";
  for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
  // An answer may go without this header; the client then finds the end of the body when the
  // connection closes.
  if (answer.contentLength) out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (!head) out += answer.body;
  return out;
}

}  // namespace

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (SameName(n, name)) return v;
  return std::nullopt;
}

// For "/a?b=1" this is "/a". Without a question mark find gives npos and the whole target is kept.
std::string RecordedRequest::Path() const { return target.substr(0, target.find('?')); }

HttpTestServer::HttpTestServer() {
  _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The kernel chooses a free port, which getsockname reports after the bind.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int pipeEnds[2];
  // If any step fails, the pipe does not exist yet, so only the listener needs closing.
  if (_listener < 0 ||
      ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(_listener, 16) != 0 ||
      ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    if (_listener >= 0) ::close(_listener);
    throw std::runtime_error("HttpTestServer: cannot listen on 127.0.0.1");
  }
  _wakeRead = pipeEnds[0];
  _wakeWrite = pipeEnds[1];
  _port = ntohs(address.sin_port);
  _url = "http://127.0.0.1:" + std::to_string(_port);
  // Last, because Run needs the listener and the pipe in place.
  _thread = std::thread([this] { Run(); });
}

// Waits for a request in progress, including its script, so a script that never returns would hang
// the test here.
HttpTestServer::~HttpTestServer() {
  const char stop = 'x';
  (void)!::write(_wakeWrite, &stop, 1);
  _thread.join();
  ::close(_listener);
  ::close(_wakeRead);
  ::close(_wakeWrite);
}

// The script owns the bytes and works out the range afresh for each request.
void HttpTestServer::Serve(std::string path, std::string bytes) {
  Answer(std::move(path), [bytes = std::move(bytes)](const RecordedRequest& request) {
    return ServedFile(request, bytes);
  });
}

void HttpTestServer::Answer(std::string path, HttpAnswer answer) {
  Answer(std::move(path), [answer = std::move(answer)](const RecordedRequest&) { return answer; });
}

// Setting a path again replaces its script; a request that has already picked up the old one
// finishes with it.
void HttpTestServer::Answer(std::string path, Script script) {
  std::lock_guard lock(_mutex);
  _routes[std::move(path)] = std::move(script);
}

std::vector<RecordedRequest> HttpTestServer::Requests() const {
  std::lock_guard lock(_mutex);
  return _requests;
}

void HttpTestServer::Run() {
  while (true) {
    pollfd fds[2] = {{_listener, POLLIN, 0}, {_wakeRead, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // Looked at first, so connections still waiting do not delay a stop.
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Handle(client);
    ::close(client);
  }
}

HttpAnswer HttpTestServer::AnswerTo(const RecordedRequest& request) {
  // A copy, so that the test's thread can replace the route while this script runs.
  Script script;
  {
    std::lock_guard lock(_mutex);
    // Recorded before the lookup, so requests that end in 404 are seen as well.
    _requests.push_back(request);
    const auto route = _routes.find(request.Path());
    if (route != _routes.end()) script = route->second;
  }
  // Outside the lock, so that a script may look at the requests.
  return script ? script(request) : HttpAnswer(404);
}

void HttpTestServer::Handle(int client) {
  std::string buffer;
  std::size_t headerEnd;
  // Headers may come in several pieces; a client that stops before the blank line gets no answer
  // and leaves no record.
  while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos)
    if (!ReadMore(client, buffer)) return;

  RecordedRequest request;
  // Views into buffer are valid only until the next read may move it, so the strings in request
  // are copies.
  const std::string_view head(buffer.data(), headerEnd);
  std::size_t lineEnd = head.find("\r\n");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const std::size_t firstSpace = requestLine.find(' ');
  const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
  request.method = std::string(requestLine.substr(0, firstSpace));
  request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
  std::size_t contentLength = 0;
  // Each round starts after the previous line break; npos marks the last header, since the head
  // ends before its blank line.
  while (lineEnd != std::string_view::npos) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::size_t length = lineEnd == std::string_view::npos ? head.npos : lineEnd - start;
    const std::string_view line = head.substr(start, length);
    const std::size_t colon = line.find(':');
    // A line without a colon is skipped; lineEnd has already moved on, so the loop still advances.
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (SameName(name, "Content-Length")) {
      contentLength = std::strtoul(std::string(value).c_str(), nullptr, 10);
    }
    request.headers.emplace_back(std::string(name), std::string(value));
  }
  const std::size_t bodyStart = headerEnd + 4;
  // Reads only what did not arrive with the headers, and gives up without an answer if the body
  // stays incomplete.
  while (buffer.size() < bodyStart + contentLength)
    if (!ReadMore(client, buffer)) return;
  // Cut to the announced length, so extra bytes after the body are not recorded.
  request.body = buffer.substr(bodyStart, contentLength);

  const HttpAnswer answer = AnswerTo(request);
  SendAll(client, Written(answer, request.method == "HEAD"));
}

}  // namespace alder::test
