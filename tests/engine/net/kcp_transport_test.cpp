// The KCP client and server over real loopback sockets, through a lossy relay, on virtual
// time: the test steps the clock and ticks everything on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/kcp_client.hpp"
#include "engine/net/kcp_server.hpp"
#include "engine/net/net_log.hpp"
#include "tests/engine/net/udp_relay.hpp"
#include "tests/support/log_capture.hpp"

namespace alder::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Pattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

struct Errors {
  std::vector<std::string> texts;
  void Add(KcpErrorCode code, std::string_view reason) {
    texts.push_back(std::string(KcpErrorName(code)) + "-" + std::string(reason));
  }
};

class KcpTransportTest : public ::testing::Test {
 protected:
  KcpConfig Config() {
    KcpConfig config;
    config.Clock = [this] { return now.load(); };
    config.BindAddress = "127.0.0.1";
    return config;
  }

  void SetUp() override {
    server = std::make_unique<KcpServer>(Config());
    ASSERT_TRUE(server->Start(0));
    client = std::make_unique<KcpClient>(Config());
    server->OnConnected = [this](int id, const std::string& endPoint) {
      serverIds.push_back(id);
      serverEndPoints.push_back(endPoint);
    };
    server->OnData = [this](int id, std::span<const std::uint8_t> data, KcpChannel) {
      serverGot.emplace_back(data.begin(), data.end());
      if (echo) server->Send(id, data, KcpChannel::Reliable);
    };
    server->OnDisconnected = [this](int) { ++serverDisconnects; };
    server->OnError = [this](int, KcpErrorCode code, std::string_view reason) {
      serverErrors.Add(code, reason);
    };
    client->OnConnected = [this] { ++clientConnects; };
    client->OnData = [this](std::span<const std::uint8_t> data, KcpChannel) {
      clientGot.emplace_back(data.begin(), data.end());
    };
    client->OnDisconnected = [this] { ++clientDisconnects; };
    client->OnError = [this](KcpErrorCode code, std::string_view reason) {
      clientErrors.Add(code, reason);
    };
  }

  void UseRelay(unsigned seed) {
    relay = std::make_unique<test::UdpRelay>(server->LocalPort(), seed);
  }
  int Port() { return relay ? relay->port() : server->LocalPort(); }

  void Step(std::uint32_t ms = 1) {
    now += ms;
    client->Tick();
    if (relay) relay->Pump(now);
    server->Tick();
    if (relay) relay->Pump(now);
  }
  // Steps until `done` or `limitMs` of virtual time passed; whether it got done.
  template <class Done>
  bool RunUntil(Done done, std::uint32_t limitMs, std::uint32_t step = 1) {
    for (std::uint32_t start = now; now - start < limitMs;) {
      Step(step);
      if (done()) return true;
    }
    return false;
  }
  void ConnectUp() {
    ASSERT_TRUE(client->Connect("127.0.0.1", Port()));
    ASSERT_TRUE(RunUntil([&] { return client->connected() && !serverIds.empty(); }, 5000));
  }

  std::atomic<std::uint32_t> now{1000};
  std::unique_ptr<KcpServer> server;
  std::unique_ptr<KcpClient> client;
  std::unique_ptr<test::UdpRelay> relay;
  std::vector<int> serverIds;
  std::vector<std::string> serverEndPoints;
  std::vector<Bytes> serverGot, clientGot;
  int clientConnects = 0, clientDisconnects = 0, serverDisconnects = 0;
  Errors clientErrors, serverErrors;
  bool echo = true;
};

TEST_F(KcpTransportTest, MessagesArriveOnceWholeAndInOrderThroughALossyRelay) {
  const std::size_t mss = 1200 - 5 - 24;
  const std::vector<std::size_t> sizes = {1, mss, mss + 1, 127 * mss};
  struct Case {
    unsigned seed;
    double drop;
  };
  for (Case c : {Case{1, 0.0}, Case{2, 0.1}, Case{3, 0.3}}) {
    SCOPED_TRACE(c.drop);
    SetUp();
    UseRelay(c.seed);
    relay->faults = {c.drop, 0.05, 0.1, 20};
    ConnectUp();
    std::vector<Bytes> sent;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      sent.push_back(Pattern(sizes[i], static_cast<std::uint8_t>(i)));
      ASSERT_TRUE(client->Send(sent.back(), KcpChannel::Reliable));
    }
    // Bounded by virtual time: about 1,300 segments each way at up to 30 % loss.
    ASSERT_TRUE(RunUntil([&] { return clientGot.size() == sent.size(); }, 60000))
        << serverGot.size() << " reached the server, " << clientGot.size() << " came back";
    EXPECT_EQ(serverGot, sent);
    EXPECT_EQ(clientGot, sent);
    EXPECT_TRUE(clientErrors.texts.empty());
    serverGot.clear();
    clientGot.clear();
    serverIds.clear();
  }
}

TEST_F(KcpTransportTest, SilenceEndsTheConnectionAtTheTimeOut) {
  UseRelay(4);
  ConnectUp();
  relay->filter = [](bool, std::span<const std::uint8_t>) { return true; };
  std::uint32_t silentFrom = now;
  ASSERT_TRUE(RunUntil([&] { return clientDisconnects == 1 && serverDisconnects == 1; }, 3000));
  EXPECT_GE(now - silentFrom, 2000u);
  EXPECT_LE(now - silentFrom, 2002u);
  EXPECT_EQ(clientErrors.texts,
            std::vector<std::string>{"Timeout-no datagram for 2000 ms: the connection timed out"});
  EXPECT_EQ(serverErrors.texts, clientErrors.texts);
  EXPECT_FALSE(client->connected());
  EXPECT_EQ(server->ConnectionCount(), 0u);
}

// With the record's 2000 ms time-out, total loss both ways ends the link by silence after a
// handful of transmissions; the 40-transmission dead link is reached when the keep-alives still
// get through and only the reliable segments are lost.
TEST_F(KcpTransportTest, LostReliableSegmentsEndTheLinkAfterFortyTransmissions) {
  UseRelay(5);
  ConnectUp();
  std::size_t pushes = 0;
  relay->filter = [&](bool towardServer, std::span<const std::uint8_t> d) {
    bool reliable = d[0] == 1;
    if (towardServer && reliable) ++pushes;
    return reliable;
  };
  ASSERT_TRUE(client->Send(Pattern(10, 1), KcpChannel::Reliable));
  ASSERT_TRUE(RunUntil([&] { return clientDisconnects == 1; }, 40u * 60000u, 10));
  EXPECT_EQ(
      clientErrors.texts,
      std::vector<std::string>{"Timeout-dead link: a segment was sent 40 times unacknowledged"});
  EXPECT_EQ(pushes, 40u);
}

TEST_F(KcpTransportTest, RefusedCallsSaySo) {
  alder::test::LogCapture logs;
  EXPECT_FALSE(client->Connect("127.0.0.1", 0));
  EXPECT_FALSE(client->Connect("127.0.0.1", 65536));
  EXPECT_TRUE(logs.Contains(LogType::Error, "KcpClient: port 0 is outside 1-65535"));
  EXPECT_TRUE(logs.Contains(LogType::Error, "KcpClient: port 65536 is outside 1-65535"));
  EXPECT_FALSE(client->Send(Pattern(4, 0), KcpChannel::Reliable));  // not connected

  // A second server on the same port: Start reports the failed bind.
  KcpServer second(Config());
  EXPECT_FALSE(second.Start(server->LocalPort()));
  EXPECT_FALSE(second.IsActive());
  EXPECT_FALSE(server->Start(0));  // already active

  ConnectUp();
  EXPECT_FALSE(server->Send(99, Pattern(4, 0), KcpChannel::Reliable));
  EXPECT_FALSE(server->Disconnect(99));
  EXPECT_EQ(server->GetClientAddress(99), "");
  EXPECT_EQ(server->GetClientAddress(serverIds[0]), "127.0.0.1");
  EXPECT_EQ(serverEndPoints[0], server->GetClientEndPoint(serverIds[0]));
  EXPECT_EQ(serverEndPoints[0].rfind("127.0.0.1:", 0), 0u);

  EXPECT_FALSE(client->Send({}, KcpChannel::Reliable));
  EXPECT_FALSE(client->Send(Pattern(1200 - 5, 0), KcpChannel::Unreliable));
  EXPECT_FALSE(client->Send(Pattern(client->MaxMessageSize(KcpChannel::Reliable) + 1, 0),
                            KcpChannel::Reliable));
  EXPECT_TRUE(client->Send(Pattern(1200 - 6, 0), KcpChannel::Unreliable));
  Step();
  EXPECT_EQ(clientErrors.texts,
            (std::vector<std::string>{
                "InvalidSend-a reliable message of 0 bytes; it carries 1 to 298604 bytes",
                "InvalidSend-an unreliable message of 1195 bytes; it carries 1 to 1194 bytes",
                "InvalidSend-a reliable message of 298605 bytes; it carries 1 to 298604 bytes"}));
  EXPECT_TRUE(client->connected());
}

TEST_F(KcpTransportTest, AnUnknownHostIsADnsResolveErrorAndADisconnection) {
  EXPECT_FALSE(client->Connect("no-such-host.invalid", 7777));
  EXPECT_TRUE(clientErrors.texts.empty());  // raised by the tick, not by Connect
  Step();
  ASSERT_EQ(clientErrors.texts.size(), 1u);
  EXPECT_TRUE(
      clientErrors.texts[0].starts_with("DnsResolve-failed to resolve host no-such-host.invalid: "))
      << clientErrors.texts[0];
  EXPECT_EQ(clientDisconnects, 1);
  EXPECT_EQ(clientConnects, 0);
}

TEST_F(KcpTransportTest, UnreliableMessagesAndTheDisconnectNotice) {
  ConnectUp();
  echo = false;
  ASSERT_TRUE(client->Send(Pattern(300, 9), KcpChannel::Unreliable));
  ASSERT_TRUE(RunUntil([&] { return serverGot.size() == 1; }, 100));
  EXPECT_EQ(serverGot[0], Pattern(300, 9));
  server->Disconnect(serverIds[0]);
  ASSERT_TRUE(RunUntil([&] { return clientDisconnects == 1; }, 100));
  EXPECT_EQ(serverDisconnects, 1);
  EXPECT_TRUE(clientErrors.texts.empty());
  // And the client can connect again.
  serverIds.clear();
  ConnectUp();
  EXPECT_EQ(clientConnects, 2);
}

// From the connected end point, a datagram with another cookie, or segments of another conv,
// are dropped like strays: nothing is delivered, and the server ends the connection only when
// its time-out passes without a good datagram.
TEST_F(KcpTransportTest, WrongCookieOrConvIsDropped) {
  struct Case {
    const char* name;
    std::size_t byte;  // flipped in every reliable datagram toward the server
  };
  for (Case c : {Case{"cookie", 1}, Case{"conv", 5}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    UseRelay(6);
    ConnectUp();
    relay->mutate = [&](bool towardServer, Bytes& d) {
      if (towardServer && d.size() > c.byte && (d[0] == 1 || c.byte == 1)) d[c.byte] ^= 0x5a;
    };
    ASSERT_TRUE(client->Send(Pattern(100, 1), KcpChannel::Reliable));
    RunUntil([] { return false; }, 2500);
    EXPECT_TRUE(serverGot.empty());
    if (c.byte == 1) {
      EXPECT_EQ(
          serverErrors.texts,
          std::vector<std::string>{"Timeout-no datagram for 2000 ms: the connection timed out"});
    } else {
      // The pings (unreliable, right cookie) still arrive; the segments are dropped unread.
      EXPECT_TRUE(serverErrors.texts.empty());
      EXPECT_EQ(server->ConnectionCount(), 1u);
    }
    serverErrors.texts.clear();
    clientErrors.texts.clear();
    serverDisconnects = 0;
    serverIds.clear();
  }
}

TEST_F(KcpTransportTest, QueuesAndConnectionsAreBounded) {
  alder::test::LogCapture logs;
  KcpConfig config = Config();
  config.MaxQueuedSegments = 100;
  config.MaxConnections = 1;
  server = std::make_unique<KcpServer>(config);
  ASSERT_TRUE(server->Start(0));
  client = std::make_unique<KcpClient>(config);
  std::vector<int> ids;
  server->OnConnected = [&](int id, const std::string&) { ids.push_back(id); };
  client->OnError = [this](KcpErrorCode code, std::string_view reason) {
    clientErrors.Add(code, reason);
  };
  client->OnDisconnected = [this] { ++clientDisconnects; };
  ASSERT_TRUE(client->Connect("127.0.0.1", server->LocalPort()));
  ASSERT_TRUE(RunUntil([&] { return client->connected() && ids.size() == 1; }, 1000));

  // A second client finds the one place taken: the server keeps nothing of it.
  KcpClient second(config);
  std::vector<std::string> secondErrors;
  second.OnError = [&](KcpErrorCode code, std::string_view reason) {
    secondErrors.push_back(std::string(KcpErrorName(code)) + "-" + std::string(reason));
  };
  ASSERT_TRUE(second.Connect("127.0.0.1", server->LocalPort()));
  ASSERT_TRUE(RunUntil(
      [&] {
        second.Tick();
        return !secondErrors.empty();
      },
      3000));
  EXPECT_EQ(secondErrors,
            std::vector<std::string>{"Timeout-no datagram for 2000 ms: the connection timed out"});
  EXPECT_EQ(server->ConnectionCount(), 1u);
  bool refused = false;
  for (const std::string& text : logs.Texts(LogType::Warning))
    refused |= text.starts_with("KcpServer: refused 127.0.0.1:") &&
               text.ends_with(": 1 connections are the most");
  EXPECT_TRUE(refused);

  // 101 segments queued at once: more than the connection may hold.
  EXPECT_FALSE(client->Send(Pattern(101 * 1171, 3), KcpChannel::Reliable));
  Step();
  EXPECT_EQ(clientErrors.texts,
            std::vector<std::string>{
                "Congestion-102 segments queued, more than 100: the connection cannot keep up"});
  EXPECT_EQ(clientDisconnects, 1);
  EXPECT_FALSE(client->connected());
}

// The kernel caps socket buffers (net.core.rmem_max): what it granted of the 7 MiB is logged,
// through the hooks, which a framework points at its own logger.
TEST_F(KcpTransportTest, GrantedSocketBuffersAreLoggedThroughTheHooks) {
  std::vector<std::string> info;
  NetLog::SetHooks([&](std::string_view text) { info.emplace_back(text); }, nullptr, nullptr);
  KcpServer another(Config());
  ASSERT_TRUE(another.Start(0));
  NetLog::ResetHooks();
  ASSERT_EQ(info.size(), 2u);
  EXPECT_TRUE(info[0].starts_with("KcpServer: socket buffers: receive ")) << info[0];
  EXPECT_TRUE(info[0].find(" of 7340032 bytes asked, send ") != std::string::npos) << info[0];
  EXPECT_TRUE(info[0].ends_with(" of 7340032")) << info[0];
  EXPECT_EQ(info[1], "KcpServer: listening on " + another.LocalEndPoint());
}

// Thread mode: another thread sends while this one ticks; the transport's lock keeps its
// state whole, and the events are raised here.
TEST_F(KcpTransportTest, SendsFromAnotherThreadWhileTicking) {
  ConnectUp();
  constexpr int kSent = 500;
  std::jthread sender([&] {
    for (int i = 0; i < kSent; ++i)
      client->Send(Pattern(16, static_cast<std::uint8_t>(i)), KcpChannel::Reliable);
  });
  ASSERT_TRUE(RunUntil([&] { return clientGot.size() == kSent; }, 20000));
  sender.join();
  for (int i = 0; i < kSent; ++i)
    EXPECT_EQ(clientGot[i], Pattern(16, static_cast<std::uint8_t>(i)));
}

// A datagram from an end point without a connection leaves no state unless it carries the
// cookie the server gave that end point; a wrong cookie from a connected end point is dropped.
TEST_F(KcpTransportTest, StrayDatagramsLeaveNoState) {
  ConnectUp();
  int stray = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(server->LocalPort()));
  const std::vector<Bytes> junk = {{1, 0, 0, 0, 0},
                                   {2, 0, 0, 0, 0, 1},
                                   {1, 1, 2, 3, 4, 81, 0, 0},
                                   {2, 9, 9, 9, 9, 2, 1, 2, 3},
                                   {7}};
  for (const Bytes& d : junk)
    sendto(stray, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(server->ConnectionCount(), 1u);
  EXPECT_EQ(serverIds.size(), 1u);
  EXPECT_TRUE(serverGot.empty());
  ::close(stray);
}

}  // namespace
}  // namespace alder::net
