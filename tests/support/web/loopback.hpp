#pragma once
// The ways a server on 127.0.0.1 fails, for tests of what a client reports:
//
//   const int closed = alder::test::UnusedPort();   // nothing listens there: refused at once
//   alder::test::SilentListener silent;             // takes connections, never answers
//   alder::test::FullListener full;                 // a connection is never made
//   auto request = HttpGet(silent.Url("/x"), {.timeoutMilliseconds = 1});
#include <string>
#include <string_view>

namespace alder::test {

// A loopback port that was free a moment ago (bound by the kernel's choice, then released);
// throws std::runtime_error when none can be had.
int UnusedPort();

// Listens and never accepts: the kernel completes each connection, and no answer ever comes.
// Closing it resets the connections still waiting.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
  }

 private:
  int _socket = -1;
  int _port = 0;
};

// Listens with its queue already full (one connection it never accepts): the kernel drops every
// further connection attempt, so a client's connect neither completes nor fails until the
// client gives up.
class FullListener {
 public:
  FullListener();
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
  }

 private:
  int _socket = -1;
  int _filler = -1;
  int _port = 0;
};

}  // namespace alder::test
