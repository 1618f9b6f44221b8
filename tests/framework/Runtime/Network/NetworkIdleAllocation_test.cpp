// An idle tick pass allocates nothing: the module runs one every frame (or every millisecond
// on its thread) over connected channels that have nothing to say.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/Runtime/Network/KCPChannel/KcpClientChannel.hpp"
#include "framework/Runtime/Network/KCPChannel/KcpServerChannel.hpp"
#include "framework/Runtime/Network/TCPChannel/TcpClientChannel.hpp"
#include "framework/Runtime/Network/TCPChannel/TcpServerChannel.hpp"
#include "tests/framework/Runtime/Network/network_test_support.hpp"
#include "tests/support/allocation_counter.hpp"

namespace CorvidFramework::test {
namespace {

// Measures heap allocations while the network module ticks four connected but silent channels, a
// KCP pair and a TCP pair over loopback. Both servers are given port 0, and PortOf reads the port
// they really got from the text after the last colon of Host. The order matters: connect, wait
// until both ends are up, warm up, and only then count.
int PortOf(const std::string& endPoint) {
  return std::stoi(endPoint.substr(endPoint.rfind(':') + 1));
}

class NetworkIdleAllocationTest : public NetworkTest {};

TEST_F(NetworkIdleAllocationTest, AnIdlePassAllocatesNothing) {
  auto kcpServer = std::make_shared<Core::KcpServerChannel>("kcp server", 0);
  auto kcpClient = std::make_shared<Core::KcpClientChannel>("kcp client");
  auto tcpServer = std::make_shared<Core::TcpServerChannel>("tcp server", 0);
  auto tcpClient = std::make_shared<Core::TcpClientChannel>("tcp client");
  // Each pointer is converted to the interface type by hand, because a braced list in a range-for
  // needs elements of a single type.
  for (std::shared_ptr<Core::INetworkChannel> channel :
       {std::shared_ptr<Core::INetworkChannel>(kcpServer),
        std::shared_ptr<Core::INetworkChannel>(kcpClient),
        std::shared_ptr<Core::INetworkChannel>(tcpServer),
        std::shared_ptr<Core::INetworkChannel>(tcpClient)})
    network->AddChannel(channel);
  ASSERT_TRUE(kcpServer->Start());
  ASSERT_TRUE(tcpServer->Start());
  kcpClient->Connect("127.0.0.1", PortOf(kcpServer->Host()));
  tcpClient->Connect("127.0.0.1", PortOf(tcpServer->Host()));
  int connections = 0;
  tcpServer->add_OnConnected([&](int, const std::string&) { ++connections; });
  kcpServer->add_OnConnected([&](int, const std::string&) { ++connections; });
  // Waits for the servers' events as well as the clients' state, so no handshake work is left to
  // spill into the counted passes.
  ASSERT_TRUE(StepUntil(
      [&] { return connections == 2 && kcpClient->IsConnect() && tcpClient->IsConnect(); }));
  for (int i = 0; i < 2000; ++i) network->Update();  // warm-up: the first pings size buffers
  const long allocations = alder::test::AllocationsDuring([&] {
    for (int i = 0; i < 1000; ++i) network->Update();
  });
  EXPECT_EQ(allocations, 0);
  // Zero would prove little if the channels had dropped during the run, so both clients must still
  // be connected.
  EXPECT_TRUE(kcpClient->IsConnect());
  EXPECT_TRUE(tcpClient->IsConnect());
}

}  // namespace
}  // namespace CorvidFramework::test
