// The TCP channels against each other over loopback, registered with the network module and
// ticked by the engine's frames; and the server channel against the python3 peer of the
// transport's tests, which writes the framing itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Runtime/Network/TCPChannel/TcpClientChannel.hpp"
#include "framework/Runtime/Network/TCPChannel/TcpConstants.hpp"
#include "framework/Runtime/Network/TCPChannel/TcpServerChannel.hpp"
#include "tests/engine/net/child_process.hpp"
#include "tests/framework/Runtime/Network/network_test_support.hpp"

namespace CorvidFramework::test {
namespace {

using alder::LogType;
using Bytes = std::vector<std::uint8_t>;
using Core::TcpClientChannel;
using Core::TcpServerChannel;

const std::string kPeer = std::string(ALDER_SOURCE_DIR) + "/tests/engine/net/tcp_peer.py";

int PortOf(const std::string& endPoint) {
  return std::stoi(endPoint.substr(endPoint.rfind(':') + 1));
}

class TcpChannelTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    server = std::make_shared<TcpServerChannel>("server", 0);
    client = std::make_shared<TcpClientChannel>("client");
    server->add_OnConnected([this](int id, const std::string& address) {
      serverIds.push_back(id);
      serverAddresses.push_back(address);
    });
    server->add_OnDisconnected([this](int id) { serverGone.push_back(id); });
    server->add_OnDataReceived([this](int id, const Bytes& data) {
      serverGot.push_back(data);
      if (echo) server->SendMessage(id, data);
    });
    client->add_OnConnected([this] { ++clientConnects; });
    client->add_OnDisconnected([this] { ++clientDisconnects; });
    network->AddChannel(server);
    network->AddChannel(client);
    ASSERT_TRUE(server->Start());
    port = PortOf(server->Host());
  }
  // Up on both sides. The client's connect completes with the kernel's handshake, before the
  // server's thread has accepted: the client's event alone says nothing of the server.
  void ConnectUp() {
    const int before = clientConnects;
    const std::size_t accepted = serverIds.size();
    client->Connect("127.0.0.1", port);
    client->add_OnDataReceived([this](const Bytes& data) { clientGot.push_back(data); });
    ASSERT_TRUE(StepUntil(
        [&] { return clientConnects == before + 1 && serverIds.size() == accepted + 1; }));
  }

  std::shared_ptr<TcpServerChannel> server;
  std::shared_ptr<TcpClientChannel> client;
  int port = 0;
  std::vector<int> serverIds, serverGone;
  std::vector<std::string> serverAddresses;
  std::vector<Bytes> serverGot, clientGot;
  // A listener registered after the old ones went: what it hears, they would have heard.
  std::vector<Bytes> laterGot;
  int clientConnects = 0, clientDisconnects = 0, aborts = 0;
  bool echo = true;
};

TEST_F(TcpChannelTest, EchoesUpToTheLimitAndRefusesOneByteMore) {
  ConnectUp();
  EXPECT_TRUE(client->IsConnect());
  EXPECT_EQ(client->Host(), "127.0.0.1");
  EXPECT_EQ(client->Port(), port);
  EXPECT_EQ(server->Host(), "0.0.0.0:" + std::to_string(port));
  EXPECT_FALSE(client->SendMessage(Bytes(Core::TcpConstants::MaxMessageSize + 1, 1)));
  const Bytes largest(Core::TcpConstants::MaxMessageSize, 2);
  ASSERT_TRUE(client->SendMessage(Bytes{9}));
  ASSERT_TRUE(client->SendMessage(largest));
  ASSERT_TRUE(StepUntil([&] { return clientGot.size() == 2; }));
  EXPECT_EQ(clientGot, (std::vector<Bytes>{Bytes{9}, largest}));
  ASSERT_EQ(serverIds.size(), 1u);
  EXPECT_EQ(serverAddresses, std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(server->GetConnectionAddress(serverIds[0]), "127.0.0.1");
  EXPECT_FALSE(server->SendMessage(serverIds[0], Bytes(Core::TcpConstants::MaxMessageSize + 1)));
}

TEST_F(TcpChannelTest, RefusedCallsReturnFalseAndPortsAreNeverCut) {
  EXPECT_FALSE(server->SendMessage(99, Bytes{1}));
  EXPECT_FALSE(server->Disconnect(99));
  EXPECT_FALSE(server->Start()) << "already active";
  TcpServerChannel outside("outside", 65536);
  EXPECT_FALSE(outside.Start());
  EXPECT_TRUE(log.Contains(LogType::Error, "TcpServer: port 65536 is outside 0-65535"));
  EXPECT_FALSE(client->SendMessage(Bytes{1})) << "not connected";
  client->Connect("127.0.0.1", 65536 + port);
  EXPECT_TRUE(log.Contains(
      LogType::Error, "TcpClient: port " + std::to_string(65536 + port) + " is outside 1-65535"));
  Frames(5);
  EXPECT_TRUE(serverIds.empty()) << "no connection to the port's low 16 bits";
  EXPECT_FALSE(client->IsConnect());
}

// Disconnect() forgets the data listeners, not the connection ones (they sit on the transport);
// Close() raises OnAbort each time and keeps its listeners.
TEST_F(TcpChannelTest, TheClientForgetsItsDataListenersOnDisconnect) {
  client->add_OnAbort([this] { ++aborts; });  // a member: the module's termination closes again
  ConnectUp();
  client->Disconnect();
  ASSERT_TRUE(StepUntil([&] { return clientDisconnects == 1 && serverGone.size() == 1; }));
  client->Connect("127.0.0.1", port);
  ASSERT_TRUE(StepUntil([&] { return clientConnects == 2; }));
  client->add_OnDataReceived([this](const Bytes& data) { laterGot.push_back(data); });
  ASSERT_TRUE(client->SendMessage(Bytes{5}));
  ASSERT_TRUE(StepUntil([&] { return serverGot.size() == 1 && laterGot.size() == 1; }));
  EXPECT_TRUE(clientGot.empty()) << "the echo reaches none of the earlier listeners";
  client->Close();
  client->Close();
  EXPECT_EQ(aborts, 2);
  ASSERT_TRUE(StepUntil([&] { return clientDisconnects == 2; }));
}

// Close() stops the server and forgets the data and abort listeners: a second Close raises
// nothing. Its clients see their disconnections.
TEST_F(TcpChannelTest, TheServerForgetsItsListenersOnClose) {
  server->add_OnAbort([this] { ++aborts; });
  ConnectUp();
  server->Close();
  server->Close();
  EXPECT_EQ(aborts, 1);
  EXPECT_FALSE(server->Active());
  EXPECT_EQ(server->Host(), "");
  ASSERT_TRUE(StepUntil([&] { return clientDisconnects == 1; }));
  ASSERT_TRUE(server->Start());
  port = PortOf(server->Host());
  ConnectUp();
  server->add_OnDataReceived([this](int, const Bytes& data) { laterGot.push_back(data); });
  ASSERT_TRUE(client->SendMessage(Bytes{3}));
  ASSERT_TRUE(StepUntil([&] { return laterGot.size() == 1; }));
  EXPECT_TRUE(serverGot.empty()) << "the data listener went with Close";
  EXPECT_EQ(serverIds.size(), 2u) << "the connected listener sits on the transport and stays";
}

// At most 100 received messages per tick: a burst of 150 from the peer arrives whole, in order,
// over frames none of which raises more than 100.
TEST_F(TcpChannelTest, ABurstArrivesInOrderAtMostAHundredAFrame) {
  echo = false;
  std::vector<std::size_t> perFrame;
  alder::test::ChildProcess peer({"python3", kPeer, "burst", std::to_string(port)});
  ASSERT_TRUE(peer.started());
  ASSERT_TRUE(StepUntil([&] {
    perFrame.push_back(serverGot.size());
    return serverGot.size() >= 150;
  }));
  std::size_t previous = 0;
  for (std::size_t total : perFrame) {
    EXPECT_LE(total - previous, 100u);
    previous = total;
  }
  ASSERT_EQ(serverGot.size(), 150u);
  for (std::uint32_t i = 0; i < 150; ++i)
    EXPECT_EQ(serverGot[i],
              Bytes({0, 0, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)}));
  server->Disconnect(serverIds[0]);
  ASSERT_TRUE(StepUntil([&] { return peer.Poll(); }));
  EXPECT_EQ(peer.Lines(), std::vector<std::string>{"closed"});
}

}  // namespace
}  // namespace CorvidFramework::test
