// Our KCP core against another implementation: xtaci's KCP object in a Go echo peer, built
// offline from Debian's packages, bare segments over UDP. The peer runs on wall time, so this
// test does too, under a hard deadline.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/kcp.hpp"
#include "engine/net/net_clock.hpp"
#include "tests/engine/net/child_process.hpp"
#include "tests/engine/net/udp_relay.hpp"

namespace alder::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
// Echo's Kcp and the peer must share this number, since Input refuses segments of another
// conversation; SetUp hands it to the peer as a decimal argument.
constexpr std::uint32_t kConv = 0x2a17c0de;

// Polls without sleeping, and `done` does the work as well as the check: callers read pipes and
// sockets inside it. The deadline is looked at only between calls, so a `done` that blocked would
// overrun the limit.
template <class Done>
bool Until(Done done, std::chrono::seconds limit) {
  auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::yield();
  }
  return false;
}

// The Go peer, built once per test program into a temporary folder.
class GoEchoPeer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string folder = (std::filesystem::temp_directory_path() / "alder-kcp-go-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `folder` is the real path from here
    // on.
    if (!mkdtemp(folder.data())) return;
    binary_ = new std::string(folder + "/kcp_echo");
    // Module mode and the proxy are off, so imports resolve from GOPATH alone. Cache and home lie
    // in the temporary folder and go away with it.
    alder::test::ChildProcess build(
        {"go", "build", "-o", *binary_,
         std::string(ALDER_SOURCE_DIR) + "/tests/engine/net/kcp_echo_peer/main.go"},
        {"GO111MODULE=off", "GOPATH=/usr/share/gocode", "GOPROXY=off",
         "GOFLAGS=", "GOCACHE=" + folder + "/cache", "HOME=" + folder});
    // On a time-out, `build` is killed by its destructor. A null binary_ is how SetUp learns that
    // it must skip.
    if (!build.started() || !Until([&] { return build.Poll(); }, std::chrono::seconds(180)) ||
        build.exitCode() != 0) {
      delete binary_;
      binary_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    if (binary_) std::filesystem::remove_all(std::filesystem::path(*binary_).parent_path());
    delete binary_;
    binary_ = nullptr;
  }

  void SetUp() override {
    if (!binary_)
      GTEST_SKIP() << "the Go echo peer does not build offline (golang-go and "
                      "golang-github-xtaci-kcp-dev, scripts/install-deps)";
    peer = std::make_unique<alder::test::ChildProcess>(
        std::vector<std::string>{*binary_, std::to_string(kConv)});
    // The comma drops Poll's result: what counts is the first whole line, not the exit. That line
    // is the peer's port.
    ASSERT_TRUE(
        Until([&] { return peer->Poll(), !peer->Lines().empty(); }, std::chrono::seconds(10)));
    peerPort = std::stoi(peer->Lines()[0]);
  }

  // Echo through our core over a UDP socket connected to `port`; `pump` runs once per loop.
  void Echo(int port, const std::vector<Bytes>& messages,
            const std::function<void(std::uint32_t)>& pump) {
    // Non-blocking, so the recv loops below end with -1 once the socket is empty instead of
    // stalling the updates.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    Kcp kcp(kConv, [fd](std::span<const std::uint8_t> d) { ::send(fd, d.data(), d.size(), 0); });
    kcp.SetMtu(1200);
    kcp.SetNoDelay(true, 1, 0, false);
    kcp.SetWindowSize(32000, 128000);
    kcp.SetDeadLink(40);
    for (const Bytes& m : messages) ASSERT_EQ(kcp.Send(m), Kcp::kOk);
    std::vector<Bytes> got;
    // 65536 bytes hold any UDP datagram, and 1 MiB holds the largest message, 127 * 1176 = 149352
    // bytes.
    Bytes datagram(65536), message(1 << 20);
    bool done = Until(
        [&] {
          std::uint32_t now = SteadyMilliseconds();
          ssize_t n;
          while ((n = ::recv(fd, datagram.data(), datagram.size(), 0)) > 0)
            kcp.Input(std::span(datagram.data(), static_cast<std::size_t>(n)));
          int size;
          // Receive gives the message's size, or a negative number when no whole message is ready.
          // Only the first `size` bytes of the shared buffer belong to it.
          while ((size = kcp.Receive(message)) >= 0)
            got.emplace_back(message.begin(), message.begin() + size);
          kcp.Update(now);
          kcp.Flush();
          if (pump) pump(now);
          // Only the count ends the loop; contents and order are compared afterwards.
          return got.size() == messages.size();
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(done) << got.size() << " of " << messages.size() << " came back";
    EXPECT_EQ(got, messages);
    EXPECT_FALSE(kcp.dead());
    // Tell the peer to stop, and let the word get through.
    Bytes quit = {'q', 'u', 'i', 't'};
    // Sent through the same reliable stream, so it reaches the peer after every message.
    kcp.Send(quit);
    Until(
        [&] {
          // Acknowledgements must still be read and segments flushed here, or a "quit" lost in the
          // relay would not be sent again.
          ssize_t n;
          while ((n = ::recv(fd, datagram.data(), datagram.size(), 0)) > 0)
            kcp.Input(std::span(datagram.data(), static_cast<std::size_t>(n)));
          kcp.Update(SteadyMilliseconds());
          kcp.Flush();
          if (pump) pump(SteadyMilliseconds());
          return peer->Poll();
        },
        std::chrono::seconds(10));
    ::close(fd);
    // exitCode() stays -1 until Poll has seen the exit, so a peer that outlives the ten seconds
    // fails here.
    EXPECT_EQ(peer->exitCode(), 0);
    // The peer's last line is its count of echoed messages, 4 for Messages(), with "quit" left
    // out.
    EXPECT_EQ(peer->Lines().back(), std::to_string(messages.size()));
  }

  static std::vector<Bytes> Messages() {
    // The MTU set in Echo less the 24-byte segment header: 1176 bytes.
    const std::size_t mss = 1200 - 24;
    std::vector<Bytes> out;
    // The sizes straddle the fragment border: 1 and 1176 bytes fit one segment, 1177 needs two,
    // and the last fills 127.
    for (std::size_t size : {std::size_t{1}, mss, mss + 1, 127 * mss}) {
      Bytes m(size);
      // Adding the size shifts the pattern, so the messages start differently: 1176 begins with
      // 152, 1177 with 153.
      for (std::size_t i = 0; i < size; ++i) m[i] = static_cast<std::uint8_t>(i * 13 + size);
      out.push_back(m);
    }
    return out;
  }

  // Static, because one build serves all tests of the suite, while each test starts a peer of its
  // own.
  static std::string* binary_;
  std::unique_ptr<alder::test::ChildProcess> peer;
  int peerPort = 0;
};
std::string* GoEchoPeer::binary_ = nullptr;

TEST_F(GoEchoPeer, EchoesUpTo127SegmentsBothWays) { Echo(peerPort, Messages(), nullptr); }

TEST_F(GoEchoPeer, EchoesThroughTheLossyRelay) {
  alder::test::UdpRelay relay(peerPort, 11);
  relay.faults = {0.1, 0.05, 0.1, 20};
  // The relay gets the same `now` as the Kcp update in the main loop.
  Echo(relay.port(), Messages(), [&](std::uint32_t now) { relay.Pump(now); });
}

}  // namespace
}  // namespace alder::net
