// The network module's registry and tick pass, with channels that record what the module does
// to them; the module made through the facade and ticked by the engine's frames.
#include "framework/Runtime/Network/NetworkManager.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/loop/engine.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/framework/Runtime/Network/network_test_support.hpp"

namespace CorvidFramework::test {
namespace {

using alder::LogType;
using Core::ModuleCenter;
using Core::NetworkManager;

class RecordingChannel final : public Core::INetworkChannel {
 public:
  explicit RecordingChannel(std::string name) : _name(std::move(name)) {}

  std::string Host() const override { return "host"; }
  int Port() const override { return 1; }
  std::string ChannelName() const override { return _name; }
  void set_ChannelName(std::string value) override { _name = std::move(value); }
  void Close() override { ++closes; }
  void TickRefresh() override {
    ++ticks;
    {
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    }
    if (onTick) onTick();
  }

  std::atomic<int> ticks{0};
  int closes = 0;
  std::function<void()> onTick;
  std::mutex mutex;
  std::set<std::thread::id> threads;

 private:
  std::string _name;
};

std::shared_ptr<RecordingChannel> Channel(const char* name) {
  return std::make_shared<RecordingChannel>(name);
}

class NetworkManagerTest : public NetworkTest {};

TEST_F(NetworkManagerTest, LookupsFindTheFirstOfTwoWithOneName) {
  auto first = Channel("game"), second = Channel("game");
  network->AddChannel(first);
  network->AddChannel(second);
  EXPECT_EQ(network->PeekChannel("game"), first);
  EXPECT_TRUE(network->HasChannel("game"));
  EXPECT_TRUE(network->CloseChannel("game"));
  EXPECT_EQ(first->closes, 1);
  EXPECT_EQ(second->closes, 0);
  Step();
  EXPECT_EQ(first->ticks, 1) << "closed, yet registered and ticked";
  network->RemoveChannel("game");
  Step();
  EXPECT_EQ(network->NetworkChannelCount(), 1);
  EXPECT_EQ(network->PeekChannel("game"), second) << "only the first left";
}

// Removal waits for the next pass: until then the channel is found, counted and ticked; it is
// never closed; a channel registered twice loses one registration per request.
TEST_F(NetworkManagerTest, RemovalIsCarriedOutWhenTheNextPassBegins) {
  auto chat = Channel("chat"), twice = Channel("twice");
  network->AddChannel(chat);
  network->AddChannel(twice);
  network->AddChannel(twice);
  Step();
  network->RemoveChannel("chat");
  network->RemoveChannel(std::shared_ptr<Core::INetworkChannel>(twice));
  EXPECT_TRUE(network->HasChannel("chat"));
  EXPECT_EQ(network->NetworkChannelCount(), 3);
  Step();
  EXPECT_FALSE(network->HasChannel("chat"));
  EXPECT_EQ(network->NetworkChannelCount(), 1);
  EXPECT_EQ(chat->ticks, 1) << "ticked before the request only";
  EXPECT_EQ(chat->closes, 0);
  EXPECT_EQ(twice->ticks, 3) << "twice in the first pass, once in the second";
  EXPECT_EQ(network->GetAllChannels().size(), 1u);
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(NetworkManagerTest, UnknownChannelsAreLoggedOnlyByRemoval) {
  network->AddChannel(Channel("known"));
  network->RemoveChannel("ghost");
  network->RemoveChannel(std::shared_ptr<Core::INetworkChannel>(Channel("stray")));
  EXPECT_FALSE(network->CloseChannel("ghost"));
  EXPECT_FALSE(network->CloseChannel(std::shared_ptr<Core::INetworkChannel>(Channel("stray"))));
  EXPECT_EQ(network->PeekChannel("ghost"), nullptr);
  EXPECT_FALSE(network->HasChannel("ghost"));
  EXPECT_EQ(log.Texts(LogType::Error),
            (std::vector<std::string>{"不存在：ghost", "不存在：stray"}));
  EXPECT_EQ(network->NetworkChannelCount(), 1);
}

TEST_F(NetworkManagerTest, AChannelRegisteredDuringThePassIsTickedInIt) {
  auto late = Channel("late"), first = Channel("first");
  first->onTick = [&] {
    if (first->ticks == 1) network->AddChannel(late);
  };
  network->AddChannel(first);
  Step();
  EXPECT_EQ(late->ticks, 1);
}

// A listener may ask for its own channel's removal from inside the pass.
TEST_F(NetworkManagerTest, AChannelMayAskForItsOwnRemovalWhileTicked) {
  auto self = Channel("self");
  self->onTick = [&] { network->RemoveChannel("self"); };
  network->AddChannel(self);
  Step();
  EXPECT_TRUE(network->HasChannel("self"));
  Step();
  EXPECT_FALSE(network->HasChannel("self"));
  EXPECT_EQ(self->ticks, 1);
}

// On the main thread the module catches nothing: the throw ends the pass (the frame's guard
// logs it) and the next pass ticks every channel again.
TEST_F(NetworkManagerTest, AThrowingChannelEndsThePassOnTheMainThread) {
  auto thrower = Channel("thrower"), after = Channel("after");
  thrower->onTick = [&] {
    if (thrower->ticks == 1) throw std::runtime_error("tick failed");
  };
  network->AddChannel(thrower);
  network->AddChannel(after);
  Step();
  EXPECT_EQ(after->ticks, 0);
  EXPECT_EQ(log.Count(LogType::Exception), 1u);
  Step();
  EXPECT_EQ(after->ticks, 1);
}

TEST_F(NetworkManagerTest, TerminationClosesEachRegistrationAndKeepsThePendingRemovals) {
  auto a = Channel("a"), b = Channel("b");
  network->AddChannel(a);
  network->AddChannel(b);
  network->RemoveChannel("a");
  network->OnTermination();
  EXPECT_EQ(a->closes, 1);
  EXPECT_EQ(b->closes, 1);
  EXPECT_EQ(network->NetworkChannelCount(), 0);
  EXPECT_EQ(NetworkManager::Instance(), network) << "the instance stays";
  network->AddChannel(a);
  Step();
  EXPECT_EQ(network->NetworkChannelCount(), 0) << "the removal asked before still waited";
}

// With the thread running, the frames tick nothing and every pass runs on that one thread.
TEST_F(NetworkManagerTest, TheThreadTakesOverTheTicks) {
  auto channel = Channel("threaded");
  network->AddChannel(channel);
  Step();
  ASSERT_EQ(channel->ticks, 1);
  network->StartThread();
  network->StartThread();
  ASSERT_TRUE(StepUntil([&] { return channel->ticks > 50; }));
  ModuleCenter::DestroyModule<NetworkManager>();
  Step();  // the module center lets go of the module, whose destruction joins the thread
  const int ticks = channel->ticks;
  Step();
  EXPECT_EQ(channel->ticks, ticks);
  std::lock_guard lock(channel->mutex);
  EXPECT_EQ(channel->threads.size(), 2u) << "the main thread's one pass, then the module's thread";
  EXPECT_EQ(channel->threads.count(std::this_thread::get_id()), 1u);
}

// An exception escaping a pass on the module's thread would end the process; it is logged and
// the thread ticks on.
TEST_F(NetworkManagerTest, AThrowOnTheThreadIsLoggedAndTheThreadGoesOn) {
  auto thrower = Channel("thrower");
  thrower->onTick = [&] {
    if (thrower->ticks == 3) throw std::runtime_error("tick failed");
  };
  network->AddChannel(thrower);
  network->StartThread();
  ASSERT_TRUE(StepUntil([&] { return thrower->ticks > 10; }));
  EXPECT_TRUE(log.Contains(LogType::Error, "NetworkManager: the tick pass failed: tick failed"));
}

TEST_F(NetworkManagerTest, TheFacadeHoldsTheModuleTheCenterTicks) {
  EXPECT_EQ(FCorvid::Network(), network);
  EXPECT_EQ(ModuleCenter::GetModule<NetworkManager>(), network);
  auto channel = Channel("ticked");
  network->AddChannel(channel);
  Frames(3);
  EXPECT_EQ(channel->ticks, 3) << "one pass per frame";
}

}  // namespace
}  // namespace CorvidFramework::test
