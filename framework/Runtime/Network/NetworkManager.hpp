#pragma once
// The network module: a registry of named channels, each ticked once per frame on the main
// thread, or without pause on a thread of the module's own once StartThread() is called.
//
//   auto channel = std::make_shared<TcpClientChannel>("chat");
//   FCorvid::Network()->AddChannel(channel);
//   channel->Connect("10.0.0.2", 9000);
//   ...
//   FCorvid::Network()->RemoveChannel("chat");   // carried out when the next tick pass begins
//
// The module holds the channels' registrations, not their lifetimes' say: removal never closes
// a channel, closing never removes it. Lookups by name find the first registration.
// Thread use: every operation but GetAllChannels may be called from any thread; the tick pass
// and these share one re-entrant lock, so a listener inside the pass may call them too. With
// the thread running, every channel event reaches its listeners on that thread.
#include <any>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"
#include "framework/Runtime/Network/Channels/Base/INetworkChannel.hpp"

namespace CorvidFramework::Core {

class NetworkManager final : public ModuleSingleton<NetworkManager>, public IModule {
 public:
  using ChannelPtr = std::shared_ptr<INetworkChannel>;

  NetworkManager() = default;
  // Stops and joins the ticking thread.
  ~NetworkManager() override;

  // No check for duplicates: the same channel, or the same name, may be registered twice.
  void AddChannel(ChannelPtr channel);
  // The first registration with that name (or that object) leaves at the next tick pass; it is
  // not closed. Logs "不存在：" and the name when there is none.
  void RemoveChannel(std::string_view channelName);
  void RemoveChannel(const ChannelPtr& channel);
  // Close() of the first registration; whether there was one. The channel stays registered.
  bool CloseChannel(std::string_view channelName);
  bool CloseChannel(const ChannelPtr& channel);
  // The first registration with that name, or null.
  ChannelPtr PeekChannel(std::string_view channelName);
  bool HasChannel(std::string_view channelName);
  // The live list itself, unguarded: walk it only while no ticking thread runs.
  std::vector<ChannelPtr>& GetAllChannels() { return channelDict; }
  // Registrations, those waiting for removal included.
  int NetworkChannelCount();
  // Starts the ticking thread unless one was started before. From then on OnUpdate ticks
  // nothing. What escapes a pass on that thread is logged as an error and the thread goes on.
  void StartThread();
  // One tick pass: carries out the pending removals, then ticks every channel in registration
  // order, channels a listener registers during the pass included.
  void Update();

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override;
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  // Closes every registered channel in order and forgets them; the pending removals, the
  // thread and the instance stay.
  void OnTermination() override;

  // Stops and joins the ticking thread (the destructor's and the process exit's way out).
  void StopThreadForExit();

 private:
  ChannelPtr FindByName(std::string_view channelName) const;
  void RunThread(std::stop_token stop);

  std::recursive_mutex _lock;
  std::vector<ChannelPtr> channelDict;
  std::vector<ChannelPtr> channelDictRemove;
  std::atomic<bool> _threadStarted{false};
  // Declared last: joined before the lists it ticks go.
  std::jthread netRun;
};

}  // namespace CorvidFramework::Core
