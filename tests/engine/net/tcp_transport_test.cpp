// The TCP transports against an independent peer (python3 speaking the framing itself). The
// transports' I/O threads run on their own; the test only ticks, with a hard deadline as the
// failure bound.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/net_log.hpp"
#include "engine/net/tcp_client.hpp"
#include "engine/net/tcp_server.hpp"
#include "tests/engine/net/child_process.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/log_capture.hpp"

namespace alder::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The argument after this path names the scenario; all but "serve" are also given the port to
// connect to.
const std::string kPeer = std::string(ALDER_SOURCE_DIR) + "/tests/engine/net/tcp_peer.py";

// Only yields between tries, so `done` has to do the ticking itself. Callers write `Tick(100),
// condition`: the comma runs the tick first and returns the condition alone.
template <class Done>
bool TickUntil(Done done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::yield();
  }
  // One last look after the deadline, in case the condition came true since the previous try.
  return done();
}

// The handlers write to plain vectors without a lock because they run inside Tick, on the test's
// own thread.
class TcpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.OnConnected += [this](int id, const std::string& address) {
      connected.push_back(id);
      addresses.push_back(address);
    };
    server.OnDisconnected += [this](int id) { disconnected.push_back(id); };
    // The span owns nothing, so its bytes are copied for the checks that run after the handler has
    // returned.
    server.OnData = [this](int id, std::span<const std::uint8_t> data) {
      received.emplace_back(data.begin(), data.end());
      // This calls Send from within Tick, so the server has to allow being re-entered from its own
      // handler.
      if (echo) server.Send(id, data);
    };
    // Port 0 lets the system pick a free port, which LocalPort then reports to the peers.
    ASSERT_TRUE(server.Start(0));
  }
  // Runs the peer's scenario while ticking; its one line of outcome.
  std::string Play(const std::string& scenario) {
    test::ChildProcess peer({"python3", kPeer, scenario, std::to_string(server.LocalPort())});
    EXPECT_TRUE(peer.started());
    // The server must be ticked while the peer runs: echoes are sent from OnData, which only a
    // tick raises.
    bool exited = TickUntil([&] {
      server.Tick(100);
      return peer.Poll();
    });
    EXPECT_TRUE(exited);
    EXPECT_EQ(peer.exitCode(), 0);
    auto lines = peer.Lines();
    // The last line is the outcome. A silent peer gives an empty string, which fails the caller's
    // comparison, where back() on an empty vector would be undefined.
    return lines.empty() ? std::string() : lines.back();
  }

  TcpServer server;
  std::vector<int> connected, disconnected;
  std::vector<std::string> addresses;
  std::vector<Bytes> received;
  bool echo = true;
};

// Single-byte writes split headers as well as bodies, so the server must keep partial input
// between reads. The last message is exactly the 16384 bytes allowed.
TEST_F(TcpServerTest, OneByteWritesMakeWholeMessages) {
  EXPECT_EQ(Play("bytewise"), "ok");
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0], Bytes({'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(received[2].size(), 16384u);
  EXPECT_EQ(addresses, std::vector<std::string>{"127.0.0.1"});
}

TEST_F(TcpServerTest, ManyMessagesInOneWrite) {
  EXPECT_EQ(Play("batched"), "ok");
  ASSERT_EQ(received.size(), 300u);
  // Sizes run from 1 byte at index 0 to 300 at index 299, so a lost, merged or swapped message
  // shows up as a wrong size.
  for (std::size_t i = 0; i < received.size(); ++i) EXPECT_EQ(received[i].size(), i % 300 + 1);
}

TEST_F(TcpServerTest, TheLimitPassesAndOneMoreDropsThePeer) {
  alder::test::LogCapture logs;
  EXPECT_EQ(Play("toolarge"), "closed");
  EXPECT_EQ(received.size(), 1u);
  // The peer can see its socket closed and exit before the server's disconnection has been raised,
  // so ticking goes on after Play.
  ASSERT_TRUE(TickUntil([&] { return server.Tick(100), disconnected.size() == 1; }));
  EXPECT_TRUE(logs.Contains(LogType::Warning,
                            "TcpServer: connection 1 dropped: a message of 16385 bytes announced; "
                            "16384 is the most"));
}

TEST_F(TcpServerTest, AGibibyteHeaderDropsThePeerUnallocated) {
  // Reset after SetUp so that only this exchange is measured. The bound is 1 MiB, a 1024th of the
  // announced size, so a buffer sized from the header would exceed it.
  test::g_largestAllocation = 0;
  EXPECT_EQ(Play("huge"), "closed");
  EXPECT_LT(test::g_largestAllocation.load(), std::size_t{1} << 20);
  EXPECT_TRUE(received.empty());
}

// What escapes a pass on the I/O thread (here a log hook that throws) is logged, and the
// thread goes on serving.
TEST_F(TcpServerTest, AnExceptionOnTheIoThreadIsLoggedAndTheThreadGoesOn) {
  // The error hook runs on the I/O thread while the test thread reads `errors`, so both take this
  // lock.
  std::mutex mutex;
  std::vector<std::string> errors;
  // Dropping the oversize peer calls the throwing second hook; the third collects the error logged
  // as a result.
  NetLog::SetHooks(
      nullptr, [](std::string_view) { throw std::runtime_error("the hook threw"); },
      [&](std::string_view text) {
        std::lock_guard lock(mutex);
        errors.emplace_back(text);
      });
  EXPECT_EQ(Play("huge"), "closed");
  // The disconnection is queued before the hook throws; the error is logged after the pass has
  // let go of the lock, so a tick may raise the one before the other is written.
  const auto logged = [&] {
    std::lock_guard lock(mutex);
    return !errors.empty();
  };
  ASSERT_TRUE(TickUntil([&] { return server.Tick(100), disconnected.size() == 1 && logged(); }));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(errors, std::vector<std::string>{"TcpServer: the I/O pass failed: the hook threw"});
  }
  // A second peer on the same server needs the I/O thread alive to accept it, read its messages
  // and send the echoes.
  EXPECT_EQ(Play("batched"), "ok");
  // The error hook refers to this test's locals, so it must be gone before they are.
  NetLog::ResetHooks();
}

TEST_F(TcpServerTest, ABurstArrivesOverTwoTicksInOrder) {
  echo = false;
  test::ChildProcess peer({"python3", kPeer, "burst", std::to_string(server.LocalPort())});
  // Nothing is raised until a tick: wait (without ticking) until the I/O thread has queued
  // all 150, then two ticks of 100 deliver them.
  ASSERT_TRUE(TickUntil([&] { return server.PendingMessages() == 150; }));
  EXPECT_TRUE(received.empty());
  // The connection is raised in this same tick but uses up none of the limit: the result is still
  // 100 messages.
  EXPECT_EQ(server.Tick(100), 100u);
  EXPECT_EQ(received.size(), 100u);
  EXPECT_EQ(connected.size(), 1u);
  EXPECT_EQ(server.Tick(100), 50u);
  EXPECT_EQ(server.PendingMessages(), 0u);
  ASSERT_EQ(received.size(), 150u);
  // The peer numbers its messages in four bytes, high byte first: message 149 is 0, 0, 0, 149.
  for (std::uint32_t i = 0; i < 150; ++i)
    EXPECT_EQ(received[i],
              Bytes({0, 0, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)}));
  // No tick follows, so the I/O thread has to close the socket on its own for the peer to report
  // "closed".
  server.Disconnect(connected[0]);
  TickUntil([&] { return peer.Poll(); });
  EXPECT_EQ(peer.Lines(), std::vector<std::string>{"closed"});
}

TEST_F(TcpServerTest, RefusedCallsSaySo) {
  alder::test::LogCapture logs;
  EXPECT_FALSE(server.Send(5, Bytes{1}));
  EXPECT_FALSE(server.Disconnect(5));
  // The fixture has already started this server, and a running server refuses a second start.
  EXPECT_FALSE(server.Start(0));
  TcpServer second;
  EXPECT_FALSE(second.Start(server.LocalPort()));
  EXPECT_FALSE(second.Active());
  // One past the 16-bit range. Narrowed without a check it would become 0, which means any free
  // port, and the start would succeed.
  EXPECT_FALSE(second.Start(65536));
  EXPECT_TRUE(logs.Contains(LogType::Error, "TcpServer: port 65536 is outside 0-65535"));
  TcpClient client;
  // Port 0 is valid for a server, which lets the system choose, but gives a client nothing to
  // connect to.
  EXPECT_FALSE(client.Connect("127.0.0.1", 0));
  EXPECT_FALSE(client.Connect("127.0.0.1", 70000));
  EXPECT_TRUE(logs.Contains(LogType::Error, "TcpClient: port 70000 is outside 1-65535"));
  EXPECT_FALSE(client.Send(Bytes{1}));
}

// The client against python's echo server; and sends from another thread while this one ticks.
TEST(TcpClientTest, EchoesAndRefusesOversizeWhileAnotherThreadSends) {
  test::ChildProcess peer({"python3", kPeer, "serve"});
  // The peer prints its port as its first line. Poll's result is ignored because this peer keeps
  // running while it serves.
  ASSERT_TRUE(TickUntil([&] { return peer.Poll(), !peer.Lines().empty(); }));
  int port = std::stoi(peer.Lines()[0]);
  TcpClient client;
  int connects = 0, disconnects = 0;
  std::vector<Bytes> got;
  client.OnConnected += [&] { ++connects; };
  client.OnDisconnected += [&] { ++disconnects; };
  client.OnData = [&](std::span<const std::uint8_t> data) {
    got.emplace_back(data.begin(), data.end());
  };
  ASSERT_TRUE(client.Connect("127.0.0.1", port));
  EXPECT_FALSE(client.Connected());  // connecting: raised by a tick
  ASSERT_TRUE(TickUntil([&] { return client.Tick(100), connects == 1; }));
  EXPECT_TRUE(client.Connected());
  // A refused oversize message leaves the connection up: the next one, exactly at the limit, is
  // accepted.
  EXPECT_FALSE(client.Send(Bytes(16385, 1)));
  EXPECT_TRUE(client.Send(Bytes(16384, 2)));
  constexpr int kSent = 2000;
  // Each message carries its index, low byte first: 300 is sent as 44, 1. All 2000 differ, so the
  // loop below catches loss as well as reordering.
  std::jthread sender([&] {
    for (int i = 0; i < kSent; ++i)
      client.Send(Bytes{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)});
  });
  // The extra one is the 16384-byte message sent before the thread started, which makes 2001
  // echoes.
  ASSERT_TRUE(TickUntil([&] { return client.Tick(100), got.size() == kSent + 1; }));
  sender.join();
  EXPECT_EQ(got[0], Bytes(16384, 2));
  for (int i = 0; i < kSent; ++i)
    ASSERT_EQ(got[i + 1], (Bytes{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}));
  // Connected turns false at once, but OnDisconnected waits for the next tick and is raised once.
  client.Disconnect();
  EXPECT_FALSE(client.Connected());
  client.Tick(100);
  EXPECT_EQ(disconnects, 1);
  ASSERT_TRUE(TickUntil([&] { return peer.Poll(); }));
  // The peer's last line is the number of messages it received.
  EXPECT_EQ(peer.Lines().back(), std::to_string(kSent + 1));
}

// Past its bounds a connection is dropped: messages waiting for a tick, bytes waiting to be
// sent, connections beyond the most.
TEST(TcpBoundsTest, QueuesAndConnectionsAreBounded) {
  alder::test::LogCapture logs;
  TcpConfig config;
  config.MaxReceiveQueue = 10;
  config.MaxConnections = 1;
  TcpServer server(config);
  std::vector<int> disconnected;
  server.OnDisconnected += [&](int id) { disconnected.push_back(id); };
  ASSERT_TRUE(server.Start(0));
  {
    test::ChildProcess burst({"python3", kPeer, "burst", std::to_string(server.LocalPort())});
    // Unticked, the eleventh message drops the connection; the ten before it are still raised.
    const char* dropped = "TcpServer: connection 1 dropped: more than 10 messages wait to be read";
    // Waits on the log and not on a tick, because a tick would empty the queue and the limit would
    // never be reached.
    ASSERT_TRUE(TickUntil([&] { return logs.Contains(LogType::Warning, dropped); }));
    EXPECT_EQ(server.Tick(100), 10u);
    EXPECT_EQ(disconnected, std::vector<int>{1});
    TickUntil([&] { return burst.Poll(); });
    EXPECT_EQ(burst.Lines(), std::vector<std::string>{"closed"});
  }
  // The burst peer's connection is gone by now, so the single place is free for `first`.
  TcpClient first, second;
  int secondDown = 0;
  second.OnDisconnected += [&] { ++secondDown; };
  ASSERT_TRUE(first.Connect("127.0.0.1", server.LocalPort()));
  ASSERT_TRUE(
      TickUntil([&] { return first.Tick(100), server.Tick(100), server.ConnectionCount() == 1; }));
  // Connect only starts the attempt, so it succeeds even here; being turned away reaches `second`
  // later as a disconnection.
  ASSERT_TRUE(second.Connect("127.0.0.1", server.LocalPort()));
  ASSERT_TRUE(TickUntil([&] { return second.Tick(100), secondDown == 1; }));
  EXPECT_EQ(server.ConnectionCount(), 1u);

  // A peer that never reads: the kernel's buffers fill, then ours, then the connection goes.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Nothing ever calls accept: the kernel completes the handshake from the backlog, so the client
  // connects to a peer that reads nothing.
  listen(listener, 1);
  socklen_t n = sizeof a;
  // The address was bound with port 0, so the port the kernel chose is read back here.
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
  TcpConfig small;
  // Room for the payload of four 16384-byte messages.
  small.MaxSendQueueBytes = 65536;
  TcpClient stuffed(small);
  int stuffedDown = 0;
  stuffed.OnDisconnected += [&] { ++stuffedDown; };
  ASSERT_TRUE(stuffed.Connect("127.0.0.1", ntohs(a.sin_port)));
  ASSERT_TRUE(TickUntil([&] { return stuffed.Tick(100), stuffed.Connected(); }));
  Bytes message(16384, 7);
  bool refused = false;
  // The count, about 1.6 GB in all, only keeps the loop finite if no Send is ever refused.
  for (int i = 0; i < 100000 && !refused; ++i) refused = !stuffed.Send(message);
  EXPECT_TRUE(refused);
  // The refused Send reports the overflow at once; the disconnection itself still waits for a
  // tick.
  ASSERT_TRUE(TickUntil([&] { return stuffed.Tick(100), stuffedDown == 1; }));
  EXPECT_TRUE(logs.Contains(
      LogType::Warning, "TcpClient: connection 1 dropped: more than 65536 bytes wait to be sent"));
  ::close(listener);
}

// Starting and stopping a server yields a port that was free a moment ago and now has no listener.
// Connect still returns true, and the refusal arrives as OnDisconnected without an OnConnected
// before it.
TEST(TcpClientTest, AClosedPortIsADisconnection) {
  TcpServer probe;
  ASSERT_TRUE(probe.Start(0));
  int port = probe.LocalPort();
  probe.Stop();
  alder::test::LogCapture logs;
  TcpClient client;
  int disconnects = 0;
  client.OnDisconnected += [&] { ++disconnects; };
  ASSERT_TRUE(client.Connect("127.0.0.1", port));
  ASSERT_TRUE(TickUntil([&] { return client.Tick(100), disconnects == 1; }));
  EXPECT_TRUE(logs.Contains(LogType::Warning, "TcpClient: cannot connect to 127.0.0.1:" +
                                                  std::to_string(port) + ": Connection refused"));
  EXPECT_FALSE(client.Connected());
}

}  // namespace
}  // namespace alder::net
