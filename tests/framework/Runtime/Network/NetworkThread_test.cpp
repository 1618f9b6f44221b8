// The network module's own thread ticking real channels while the main thread sends, registers
// listeners and asks the registry: every event arrives on the module's thread, whole and in
// order. Run under the sanitizers, a race between the two threads shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/Runtime/Network/KCPChannel/KcpClientChannel.hpp"
#include "framework/Runtime/Network/KCPChannel/KcpServerChannel.hpp"
#include "framework/Runtime/Network/TCPChannel/TcpClientChannel.hpp"
#include "framework/Runtime/Network/TCPChannel/TcpServerChannel.hpp"
#include "tests/framework/Runtime/Network/network_test_support.hpp"

namespace CorvidFramework::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

int PortOf(const std::string& endPoint) {
  return std::stoi(endPoint.substr(endPoint.rfind(':') + 1));
}

Bytes Numbered(int i) { return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}; }

// Listeners capture the fixture or raw pointers, never the test's locals: the module's thread
// ticks until the fixture's reset ends the module, after the test body's locals are gone.

// What the listeners saw, written on the module's thread and read on the main one.
struct Seen {
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::vector<Bytes> clientGot;
  int connects = 0, disconnects = 0, serverConnects = 0;

  void Note() { threads.insert(std::this_thread::get_id()); }
  template <class F>
  auto Read(F f) {
    std::lock_guard lock(mutex);
    return f();
  }
};

class NetworkThreadTest : public NetworkTest {
 protected:
  // Sends `count` numbered messages from the main thread, asking the registry between them,
  // while the module's thread ticks and the server echoes; all come back in order.
  // Listeners come and go on the main thread meanwhile, while the module's thread raises.
  template <class Send>
  void SendWhileTicking(int count, Send send, Core::INetworkClientChannel& client) {
    const Core::INetworkClientChannel::DataHandler passing = [](const Bytes&) {};
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(send(Numbered(i))) << i;
      client.add_OnDataReceived(passing);
      client.remove_OnDataReceived(passing);
      if (i % 50 == 0) {
        EXPECT_TRUE(network->HasChannel("client"));
        EXPECT_EQ(network->NetworkChannelCount(), 2);
      }
    }
    ASSERT_TRUE(StepUntil([&] {
      return seen.Read([&] { return seen.clientGot.size() == static_cast<std::size_t>(count); });
    }));
    std::lock_guard lock(seen.mutex);
    for (int i = 0; i < count; ++i) ASSERT_EQ(seen.clientGot[i], Numbered(i)) << i;
    EXPECT_EQ(seen.threads.size(), 1u);
    EXPECT_EQ(seen.threads.count(std::this_thread::get_id()), 0u) << "not on the main thread";
  }

  Seen seen;
};

TEST_F(NetworkThreadTest, TcpChannelsOnTheModulesThread) {
  auto server = std::make_shared<Core::TcpServerChannel>("server", 0);
  auto client = std::make_shared<Core::TcpClientChannel>("client");
  network->AddChannel(server);
  network->StartThread();
  network->AddChannel(client);
  ASSERT_TRUE(server->Start());
  // Listeners registered while the thread ticks.
  server->add_OnConnected([this](int, const std::string&) {
    std::lock_guard lock(seen.mutex);
    ++seen.serverConnects;
    seen.Note();
  });
  server->add_OnDataReceived(
      [s = server.get()](int id, const Bytes& data) { s->SendMessage(id, data); });
  client->add_OnConnected([this] {
    std::lock_guard lock(seen.mutex);
    ++seen.connects;
    seen.Note();
  });
  client->Connect("127.0.0.1", PortOf(server->Host()));
  client->add_OnDataReceived([this](const Bytes& data) {
    std::lock_guard lock(seen.mutex);
    seen.clientGot.push_back(data);
    seen.Note();
  });
  ASSERT_TRUE(StepUntil([&] { return seen.Read([&] { return seen.connects == 1; }); }));
  SendWhileTicking(
      2000, [&](const Bytes& data) { return client->SendMessage(data); }, *client);
  // A listener on the module's thread may use the registry: its own channel's removal.
  client->add_OnDisconnected([this] {
    network->RemoveChannel("client");
    std::lock_guard lock(seen.mutex);
    ++seen.disconnects;
  });
  network->CloseChannel("client");
  ASSERT_TRUE(StepUntil([&] { return !network->HasChannel("client"); }));
  EXPECT_EQ(seen.Read([&] { return seen.disconnects; }), 1);
}

TEST_F(NetworkThreadTest, KcpChannelsOnTheModulesThread) {
  auto server = std::make_shared<Core::KcpServerChannel>("server", 0);
  auto client = std::make_shared<Core::KcpClientChannel>("client");
  network->AddChannel(server);
  network->StartThread();
  network->AddChannel(client);
  ASSERT_TRUE(server->Start());
  server->add_OnDataReceived(
      [s = server.get()](int id, const Bytes& data) { s->SendMessage(id, data); });
  client->add_OnConnected([this] {
    std::lock_guard lock(seen.mutex);
    ++seen.connects;
    seen.Note();
  });
  client->add_OnDataReceived([this](const Bytes& data) {
    std::lock_guard lock(seen.mutex);
    seen.clientGot.push_back(data);
    seen.Note();
  });
  client->Connect("127.0.0.1", PortOf(server->Host()));
  ASSERT_TRUE(StepUntil([&] { return seen.Read([&] { return seen.connects == 1; }); }));
  SendWhileTicking(
      1000, [&](const Bytes& data) { return client->SendMessage(data); }, *client);
}

}  // namespace
}  // namespace CorvidFramework::test
