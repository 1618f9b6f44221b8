// The KCP channels against each other over loopback sockets, both registered with the network
// module and ticked by the engine's frames.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Runtime/Network/KCPChannel/KcpClientChannel.hpp"
#include "framework/Runtime/Network/KCPChannel/KcpServerChannel.hpp"
#include "tests/framework/Runtime/Network/network_test_support.hpp"

namespace CorvidFramework::test {
namespace {

using alder::LogType;
using Bytes = std::vector<std::uint8_t>;
using Core::KcpClientChannel;
using Core::KcpReliableType;
using Core::KcpServerChannel;

constexpr std::size_t kMss = 1200 - 5 - 24;

Bytes Pattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

int PortOf(const std::string& endPoint) {
  return std::stoi(endPoint.substr(endPoint.rfind(':') + 1));
}

// A UDP port nothing listens on: bound, read and closed again.
int ClosedUdpPort() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

class KcpChannelTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    server = std::make_shared<KcpServerChannel>("server", 0);
    client = std::make_shared<KcpClientChannel>("client");
    server->add_OnConnected([this](int id, const std::string& endPoint) {
      serverIds.push_back(id);
      serverEndPoints.push_back(endPoint);
    });
    server->add_OnDataReceived([this](int id, const Bytes& data) {
      serverGot.push_back(data);
      if (echo) server->SendMessage(id, data);
    });
    server->add_OnDisconnected([this](int id) { serverGone.push_back(id); });
    network->AddChannel(server);
    network->AddChannel(client);
    ASSERT_TRUE(server->Start());
    port = PortOf(server->Host());
  }
  void ListenOnClient() {
    client->add_OnConnected([this] { ++clientConnects; });
    client->add_OnDataReceived([this](const Bytes& data) { clientGot.push_back(data); });
    client->add_OnDisconnected([this] { ++clientDisconnects; });
  }
  // Up on both sides: the client connected and the server raised this connection, not an
  // earlier one.
  void ConnectUp() {
    const std::size_t accepted = serverIds.size();
    client->Connect("127.0.0.1", port);
    ASSERT_TRUE(StepUntil([&] { return client->IsConnect() && serverIds.size() == accepted + 1; }));
  }

  std::shared_ptr<KcpServerChannel> server;
  std::shared_ptr<KcpClientChannel> client;
  int port = 0;
  std::vector<int> serverIds, serverGone;
  std::vector<std::string> serverEndPoints;
  std::vector<Bytes> serverGot, clientGot;
  // A listener registered after the old ones went: what it hears, they would have heard.
  std::vector<Bytes> laterGot;
  std::vector<std::string> errors;
  int clientConnects = 0, clientDisconnects = 0;
  bool echo = true;
};

TEST_F(KcpChannelTest, ConnectsAndTellsTheEndPoints) {
  ListenOnClient();
  EXPECT_FALSE(client->SendMessage(Bytes{1})) << "not connected yet";
  ConnectUp();
  EXPECT_EQ(clientConnects, 1);
  EXPECT_TRUE(client->SendMessage(Bytes{1}));
  EXPECT_EQ(client->Host(), "127.0.0.1");
  EXPECT_EQ(client->Port(), port);
  EXPECT_EQ(server->Port(), 0);
  EXPECT_EQ(server->Host(), "0.0.0.0:" + std::to_string(port));
  ASSERT_EQ(serverEndPoints.size(), 1u);
  EXPECT_EQ(serverEndPoints[0].rfind("127.0.0.1:", 0), 0u) << serverEndPoints[0];
  EXPECT_EQ(server->GetConnectionAddress(serverIds[0]), "127.0.0.1");
  EXPECT_EQ(server->GetConnectionAddress(serverIds[0] + 1), "");
  EXPECT_TRUE(server->Active());
}

// n bytes sent arrive as an array of exactly those n bytes, reliable and unreliable alike, and
// the server's answers come back the same way.
TEST_F(KcpChannelTest, MessagesArriveWholeBothWaysReliableOrNot) {
  ListenOnClient();
  ConnectUp();
  struct Case {
    KcpReliableType type;
    std::size_t size;
  };
  const Case cases[] = {
      {KcpReliableType::Reliable, 1},        {KcpReliableType::Reliable, kMss},
      {KcpReliableType::Reliable, kMss + 1}, {KcpReliableType::Reliable, 127 * kMss},
      {KcpReliableType::Unreliable, 1},      {KcpReliableType::Unreliable, 1194}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    serverGot.clear();
    clientGot.clear();
    const Bytes message = Pattern(c.size, static_cast<std::uint8_t>(c.size));
    ASSERT_TRUE(client->SendMessage(c.type, message));
    // Loopback drops nothing in practice; an unreliable message that were lost would show as
    // a time-out here.
    ASSERT_TRUE(StepUntil([&] { return !clientGot.empty(); }));
    ASSERT_EQ(serverGot.size(), 1u);
    EXPECT_EQ(serverGot[0], message);
    EXPECT_EQ(clientGot[0], message);
  }
}

// The transport's outcome, not success: a second Start, a bind that fails, unknown connection
// ids, a message the transport refuses.
TEST_F(KcpChannelTest, RefusedCallsReturnFalse) {
  EXPECT_FALSE(server->Start()) << "already active";
  KcpServerChannel taken("taken", static_cast<std::uint16_t>(port));
  EXPECT_FALSE(taken.Start());
  EXPECT_FALSE(taken.Active());
  EXPECT_TRUE(log.Contains(LogType::Error, "KcpServer: cannot bind 0.0.0.0:" +
                                               std::to_string(port) + ": Address already in use"));
  EXPECT_FALSE(server->SendMessage(99, Bytes{1}));
  EXPECT_FALSE(server->SendMessage(KcpReliableType::Unreliable, 99, Bytes{1}));
  EXPECT_FALSE(server->Disconnect(99));

  client->add_OnError([this](const std::string& text) { errors.push_back(text); });
  ConnectUp();
  EXPECT_FALSE(client->SendMessage(KcpReliableType::Unreliable, Bytes(1195, 1)));
  EXPECT_FALSE(client->SendMessage(Bytes{}));
  ASSERT_TRUE(StepUntil([&] { return errors.size() == 2; }));
  EXPECT_EQ(errors,
            (std::vector<std::string>{
                "InvalidSend-an unreliable message of 1195 bytes; it carries 1 to 1194 bytes",
                "InvalidSend-a reliable message of 0 bytes; it carries 1 to 298604 bytes"}));
  EXPECT_TRUE(client->IsConnect()) << "a refused message leaves the connection up";
}

// Ports are never cut to 16 bits: 70000 would have been 4464.
TEST_F(KcpChannelTest, PortsOutsideTheRangeAreRefused) {
  ListenOnClient();
  for (int bad : {70000, 65536, 0, -1}) {
    SCOPED_TRACE(bad);
    log.Clear();
    client->Connect("127.0.0.1", bad);
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "KcpClient: port " + std::to_string(bad) + " is outside 1-65535"));
    Frames(3);
    EXPECT_FALSE(client->IsConnect());
    EXPECT_EQ(clientConnects + clientDisconnects, 0);
  }
  ConnectUp();
  EXPECT_EQ(clientConnects, 1) << "the channel still connects afterwards";
}

// A disconnection takes the client's connection and data listeners; the error listeners stay,
// and a new connection's data reaches no one until listeners are registered again.
TEST_F(KcpChannelTest, ADisconnectionDropsTheClientsListenersButTheErrorOnes) {
  client->add_OnError([this](const std::string& text) { errors.push_back(text); });
  ListenOnClient();
  ConnectUp();
  ASSERT_TRUE(server->Disconnect(serverIds[0]));
  ASSERT_TRUE(StepUntil([&] { return clientDisconnects == 1 && serverGone.size() == 1; }));
  EXPECT_FALSE(client->IsConnect());

  ConnectUp();
  EXPECT_EQ(clientConnects, 1) << "the connected listener went with the disconnection";
  client->add_OnDataReceived([this](const Bytes& data) { laterGot.push_back(data); });
  ASSERT_TRUE(client->SendMessage(Bytes{7}));
  ASSERT_TRUE(StepUntil([&] { return serverGot.size() == 1 && laterGot.size() == 1; }));
  EXPECT_TRUE(clientGot.empty()) << "the echo reaches none of the earlier listeners";

  client->Close();
  ASSERT_TRUE(StepUntil([&] { return serverGone.size() == 2; }));
  const int closed = ClosedUdpPort();
  client->Connect("127.0.0.1", closed);
  ASSERT_TRUE(StepUntil([&] { return !errors.empty(); }));
  EXPECT_EQ(errors,
            std::vector<std::string>{"ConnectionClosed-the server's port refused the datagram"});
  EXPECT_TRUE(log.Contains(LogType::Warning,
                           "KcpClient: ConnectionClosed-the server's port refused the datagram"));
}

// The transports' lines reach the framework logger: information tagged as network lines.
TEST_F(KcpChannelTest, TransportLinesGoThroughTheFrameworkLogger) {
  KcpServerChannel another("another", 0);
  ASSERT_TRUE(another.Start());
  const std::string suffix = "[网络日志]</color>KcpServer: listening on " + another.Host();
  bool found = false;
  for (const std::string& text : log.Texts(LogType::Log)) {
    if (text.size() < suffix.size() ||
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    found = true;
    EXPECT_EQ(text.rfind("<color=#FFC900>", 0), 0u) << text;
  }
  EXPECT_TRUE(found);
  another.Close();
  EXPECT_FALSE(another.Active());
  EXPECT_EQ(another.Host(), "");
}

}  // namespace
}  // namespace CorvidFramework::test
