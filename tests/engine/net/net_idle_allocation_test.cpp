// An idle tick of every transport allocates nothing: the network module ticks them every frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "engine/net/kcp_client.hpp"
#include "engine/net/kcp_server.hpp"
#include "engine/net/net_log.hpp"
#include "engine/net/tcp_client.hpp"
#include "engine/net/tcp_server.hpp"
#include "tests/support/allocation_counter.hpp"

namespace alder::net {
namespace {

TEST(NetIdleAllocationTest, IdleTicksAllocateNothing) {
  std::atomic<std::uint32_t> now{5000};
  KcpConfig config;
  config.Clock = [&] { return now.load(); };
  config.BindAddress = "127.0.0.1";
  KcpServer kcpServer(config);
  KcpClient kcpClient(config);
  ASSERT_TRUE(kcpServer.Start(0));
  ASSERT_TRUE(kcpClient.Connect("127.0.0.1", kcpServer.LocalPort()));
  for (int i = 0; i < 200 && !kcpClient.connected(); ++i) {
    ++now;
    kcpClient.Tick();
    kcpServer.Tick();
  }
  ASSERT_TRUE(kcpClient.connected());
  TcpServer tcpServer;
  TcpClient tcpClient;
  ASSERT_TRUE(tcpServer.Start(0));
  // Warm up: the first pings and flushes size the buffers.
  for (int i = 0; i < 1500; ++i) {
    ++now;
    kcpClient.Tick();
    kcpServer.Tick();
  }
  // Idle ticks, keep-alive pings included (one every 500 ms of the 1000 stepped).
  long allocations = test::AllocationsDuring([&] {
    for (int i = 0; i < 1000; ++i) {
      ++now;
      kcpClient.Tick();
      kcpServer.Tick();
      tcpServer.Tick(100);
      tcpClient.Tick(100);
    }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(kcpClient.connected());
}

}  // namespace
}  // namespace alder::net
