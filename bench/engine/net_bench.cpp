// The network transports on loopback beside the same work done plainly, measured in the same
// run; "ratio" is the transport's time over the plain one's (goal: within 2).
//  - KCP: a 64-byte echo round trip, and 64 echoed 1 KiB messages (throughput), client and
//    server ticked on this thread, beside a plain UDP echo of the same datagrams.
//  - KCP against another implementation: our KCP core over a plain UDP socket echoed by the Go
//    peer of the interop test (xtaci's KCP object, bare segments, the channels' settings),
//    beside the same plain UDP echo. The Go peer flushes on its own 10 ms update and runs on
//    wall time, so this shows the pair's figure, not our cost alone; skipped when the peer
//    does not build offline.
//  - TCP: 1,000 messages of 64 bytes or 1 KiB from a client to a server that decodes them,
//    beside a blocking socket pair writing the same framed stream (one write per message) to a
//    reader that decodes each frame.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/kcp.hpp"
#include "engine/net/kcp_client.hpp"
#include "engine/net/kcp_server.hpp"
#include "engine/net/net_clock.hpp"
#include "engine/net/net_log.hpp"
#include "engine/net/tcp_client.hpp"
#include "engine/net/tcp_frame.hpp"
#include "engine/net/tcp_server.hpp"
#include "tests/engine/net/child_process.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
using alder::net::KcpChannel;

double Since(Clock::time_point begin) {
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  return a;
}

int BoundUdp() {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = Loopback(0);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return fd;
}

int PortOf(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

// The plain UDP echo: `count` datagrams of `size` there and back, blocking sockets, one thread.
struct PlainUdpEcho {
  int server = BoundUdp(), client = BoundUdp();
  Bytes buffer = Bytes(65536);
  PlainUdpEcho() {
    sockaddr_in to = Loopback(PortOf(server));
    ::connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  ~PlainUdpEcho() {
    ::close(server);
    ::close(client);
  }
  double Run(const Bytes& message, int count) {
    auto begin = Clock::now();
    for (int i = 0; i < count; ++i) ::send(client, message.data(), message.size(), 0);
    for (int i = 0; i < count; ++i) {
      sockaddr_in from{};
      socklen_t n = sizeof from;
      ssize_t got =
          recvfrom(server, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &n);
      sendto(server, buffer.data(), static_cast<std::size_t>(got), 0,
             reinterpret_cast<sockaddr*>(&from), n);
    }
    for (int i = 0; i < count; ++i) ::recv(client, buffer.data(), buffer.size(), 0);
    return Since(begin);
  }
};

struct KcpEcho {
  alder::net::KcpServer server{alder::net::KcpConfig{}};
  alder::net::KcpClient client{alder::net::KcpConfig{}};
  int echoed = 0;
  KcpEcho() {
    server.OnData = [this](int id, std::span<const std::uint8_t> d, KcpChannel c) {
      server.Send(id, d, c);
    };
    client.OnData = [this](std::span<const std::uint8_t>, KcpChannel) { ++echoed; };
    server.Start(0);
    client.Connect("127.0.0.1", server.LocalPort());
    while (!client.connected()) Tick();
  }
  void Tick() {
    client.Tick();
    server.Tick();
  }
  double Run(const Bytes& message, int count) {
    auto begin = Clock::now();
    echoed = 0;
    for (int i = 0; i < count; ++i) client.Send(message, KcpChannel::Reliable);
    while (echoed < count) Tick();
    return Since(begin);
  }
};

void KcpBench(benchmark::State& state, std::size_t size, int count) {
  alder::net::NetLog::SetHooks(nullptr, nullptr, nullptr);
  KcpEcho kcp;
  PlainUdpEcho plain;
  Bytes message(size, 0x5a);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    double seconds = kcp.Run(message, count);
    ours += seconds;
    theirs += plain.Run(message, count);
    state.SetIterationTime(seconds);
  }
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count *
                          static_cast<std::int64_t>(size) * 2);
  alder::net::NetLog::ResetHooks();
}

void BM_KcpEchoRoundTrip64(benchmark::State& state) { KcpBench(state, 64, 1); }
void BM_KcpEchoThroughput1KiB(benchmark::State& state) { KcpBench(state, 1024, 64); }
BENCHMARK(BM_KcpEchoRoundTrip64)->UseManualTime();
BENCHMARK(BM_KcpEchoThroughput1KiB)->UseManualTime();

// The peer's temporary folder, removed at exit; a plain array outlives every static object.
char g_peerFolder[4096];

// The Go echo peer, built once offline as the interop test builds it; empty when it cannot be.
const std::string& GoPeerBinary() {
  static const std::string binary = [] {
    std::string folder =
        (std::filesystem::temp_directory_path() / "alder-kcp-bench-XXXXXX").string();
    if (folder.size() >= sizeof g_peerFolder || !mkdtemp(folder.data())) return std::string();
    folder.copy(g_peerFolder, folder.size());
    std::atexit([] { std::filesystem::remove_all(g_peerFolder); });
    const std::string path = folder + "/kcp_echo";
    alder::test::ChildProcess build(
        {"go", "build", "-o", path,
         std::string(ALDER_SOURCE_DIR) + "/tests/engine/net/kcp_echo_peer/main.go"},
        {"GO111MODULE=off", "GOPATH=/usr/share/gocode", "GOPROXY=off",
         "GOFLAGS=", "GOCACHE=" + folder + "/cache", "HOME=" + folder});
    const auto deadline = Clock::now() + std::chrono::seconds(180);
    while (build.started() && !build.Poll() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool built = build.started() && build.Poll() && build.exitCode() == 0;
    // The binary is loaded by then; the build cache goes at once.
    std::filesystem::remove_all(folder + "/cache");
    return built ? path : std::string();
  }();
  return binary;
}

// Our KCP core over a UDP socket connected to the Go peer, ticked on this thread.
struct GoKcpEcho {
  static constexpr std::uint32_t kConv = 0x2a17c0de;
  std::unique_ptr<alder::test::ChildProcess> peer;
  int fd = -1;
  std::unique_ptr<alder::net::Kcp> kcp;
  Bytes datagram = Bytes(65536), message = Bytes(1 << 20);

  bool Start() {
    peer = std::make_unique<alder::test::ChildProcess>(
        std::vector<std::string>{GoPeerBinary(), std::to_string(kConv)});
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (peer->Lines().empty() && Clock::now() < deadline) peer->Poll();
    if (peer->Lines().empty()) return false;
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in to = Loopback(std::stoi(peer->Lines()[0]));
    ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    const int socket = fd;
    kcp = std::make_unique<alder::net::Kcp>(kConv, [socket](std::span<const std::uint8_t> d) {
      ::send(socket, d.data(), d.size(), 0);
    });
    kcp->SetMtu(1200);
    kcp->SetNoDelay(true, 1, 0, false);
    kcp->SetWindowSize(32000, 128000);
    return true;
  }
  ~GoKcpEcho() {
    if (kcp) {
      const Bytes quit = {'q', 'u', 'i', 't'};
      kcp->Send(quit);
      const auto deadline = Clock::now() + std::chrono::seconds(2);
      while (!peer->Poll() && Clock::now() < deadline) Pump();
    }
    if (fd >= 0) ::close(fd);
  }
  int Pump() {
    ssize_t n;
    while ((n = ::recv(fd, datagram.data(), datagram.size(), 0)) > 0)
      kcp->Input(std::span(datagram.data(), static_cast<std::size_t>(n)));
    int got = 0;
    while (kcp->Receive(message) >= 0) ++got;
    kcp->Update(alder::net::SteadyMilliseconds());
    kcp->Flush();
    return got;
  }
  // Seconds for `count` echoes, or a negative figure when they do not come back in 10 s.
  double Run(const Bytes& m, int count) {
    auto begin = Clock::now();
    for (int i = 0; i < count; ++i) kcp->Send(m);
    for (int got = 0; got < count;) {
      got += Pump();
      if (Clock::now() - begin > std::chrono::seconds(10)) return -1;
    }
    return Since(begin);
  }
};

void GoKcpBench(benchmark::State& state, std::size_t size, int count) {
  if (GoPeerBinary().empty()) {
    state.SkipWithError(
        "the Go echo peer does not build offline (golang-go, golang-github-xtaci-kcp-dev)");
    return;
  }
  GoKcpEcho kcp;
  if (!kcp.Start()) {
    state.SkipWithError("the Go echo peer did not start");
    return;
  }
  PlainUdpEcho plain;
  Bytes message(size, 0x5a);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    double seconds = kcp.Run(message, count);
    if (seconds < 0) {
      state.SkipWithError("the Go echo peer stopped answering");
      break;
    }
    ours += seconds;
    theirs += plain.Run(message, count);
    state.SetIterationTime(seconds);
  }
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count *
                          static_cast<std::int64_t>(size) * 2);
}

// The Go peer stops itself after 60 s: fixed iterations keep each case well inside that.
void BM_KcpGoPeerRoundTrip64(benchmark::State& state) { GoKcpBench(state, 64, 1); }
void BM_KcpGoPeerThroughput1KiB(benchmark::State& state) { GoKcpBench(state, 1024, 64); }
BENCHMARK(BM_KcpGoPeerRoundTrip64)->UseManualTime()->Iterations(200);
BENCHMARK(BM_KcpGoPeerThroughput1KiB)->UseManualTime()->Iterations(50);

constexpr int kMessages = 1000;

// The blocking pair: a thread writes one framed message per write(); this thread reads and
// decodes every frame with the same reader.
double PlainTcp(const Bytes& message) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(listener, 1);
  int writer = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to = Loopback(PortOf(listener));
  ::connect(writer, reinterpret_cast<sockaddr*>(&to), sizeof to);
  int reader = accept(listener, nullptr, nullptr);
  int one = 1;
  setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  Bytes framed(alder::net::kTcpHeaderSize + message.size());
  alder::net::WriteTcpHeader(framed.data(), static_cast<std::uint32_t>(message.size()));
  std::copy(message.begin(), message.end(), framed.begin() + alder::net::kTcpHeaderSize);
  auto begin = Clock::now();
  std::jthread write([&] {
    for (int i = 0; i < kMessages; ++i) ::send(writer, framed.data(), framed.size(), 0);
  });
  alder::net::TcpFrameReader frames(16384);
  Bytes buffer(64 * 1024);
  int got = 0;
  while (got < kMessages) {
    ssize_t n = ::recv(reader, buffer.data(), buffer.size(), 0);
    if (n <= 0) break;
    frames.Feed(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)),
                [&](std::vector<std::uint8_t>&& m) { got += !m.empty(); });
  }
  double seconds = Since(begin);
  write.join();
  ::close(reader);
  ::close(writer);
  ::close(listener);
  return seconds;
}

void TcpBench(benchmark::State& state, std::size_t size) {
  alder::net::NetLog::SetHooks(nullptr, nullptr, nullptr);
  alder::net::TcpServer server;
  alder::net::TcpClient client;
  int received = 0;
  server.OnData = [&](int, std::span<const std::uint8_t>) { ++received; };
  server.Start(0);
  client.Connect("127.0.0.1", server.LocalPort());
  while (!client.Connected()) client.Tick(100);
  while (server.ConnectionCount() == 0) server.Tick(100);
  Bytes message(size, 0x33);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    received = 0;
    for (int i = 0; i < kMessages; ++i) client.Send(message);
    while (received < kMessages) server.Tick(100000);
    double seconds = Since(begin);
    ours += seconds;
    theirs += PlainTcp(message);
    state.SetIterationTime(seconds);
  }
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  state.counters["messages_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kMessages, benchmark::Counter::kIsRate);
  alder::net::NetLog::ResetHooks();
}

void BM_TcpMessages64(benchmark::State& state) { TcpBench(state, 64); }
void BM_TcpMessages1KiB(benchmark::State& state) { TcpBench(state, 1024); }
BENCHMARK(BM_TcpMessages64)->UseManualTime();
BENCHMARK(BM_TcpMessages1KiB)->UseManualTime();

}  // namespace
