/*
 * Holds the registered channels and ticks them, either from the module center's OnUpdate or, once
 * StartThread has run, from a thread of its own. Both ways lead to Update, which first applies the
 * queued removals and then ticks each channel. One lock guards both lists and is held through the
 * whole pass, so listeners run under it and may call back into this class on the same thread.
 */
#include "framework/Runtime/Network/NetworkManager.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"
#include "framework/Runtime/Network/NetworkThreadExit.hpp"

// The trait is what gets OnUpdate called; without it channels would be ticked only after
// StartThread.
ALDER_TYPE(CorvidFramework::Core::NetworkManager, void, "CorvidFramework.Core.NetworkManager",
           traits(CorvidFramework::Core::UpdateRefreshAttribute),
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

namespace {
void LogNotRegistered(const std::string& name) { LogCorvid::LogError("不存在：" + name); }
}  // namespace

// Stops the thread before the lists and the lock that it uses are destroyed.
NetworkManager::~NetworkManager() { StopThreadForExit(); }

void NetworkManager::OnInit(const std::any&) {
  std::lock_guard lock(_lock);
  channelDict.clear();
  channelDictRemove.clear();
}

// Nothing is checked here: a null entry is skipped by the loops but still counted, and a channel
// added twice is ticked twice in each pass.
void NetworkManager::AddChannel(ChannelPtr channel) {
  std::lock_guard lock(_lock);
  channelDict.push_back(std::move(channel));
}

// The caller must hold _lock. With equal names, the channel registered first wins.
NetworkManager::ChannelPtr NetworkManager::FindByName(std::string_view channelName) const {
  for (const ChannelPtr& channel : channelDict)
    if (channel && channel->ChannelName() == channelName) return channel;
  return nullptr;
}

// Only queues the channel, so a listener may call this in the middle of a pass without shifting
// the list being walked. Until the next Update the channel is still found, counted and ticked, and
// it is not closed by being removed.
void NetworkManager::RemoveChannel(std::string_view channelName) {
  std::lock_guard lock(_lock);
  if (ChannelPtr found = FindByName(channelName)) {
    channelDictRemove.push_back(std::move(found));
    return;
  }
  LogNotRegistered(std::string(channelName));
}

void NetworkManager::RemoveChannel(const ChannelPtr& channel) {
  std::lock_guard lock(_lock);
  if (std::find(channelDict.begin(), channelDict.end(), channel) != channelDict.end()) {
    channelDictRemove.push_back(channel);
    return;
  }
  LogNotRegistered(channel ? channel->ChannelName() : std::string());
}

// The channel stays registered, so later passes still tick it and can raise the disconnections
// that closing causes.
bool NetworkManager::CloseChannel(std::string_view channelName) {
  std::lock_guard lock(_lock);
  ChannelPtr found = FindByName(channelName);
  if (!found) return false;
  found->Close();
  return true;
}

bool NetworkManager::CloseChannel(const ChannelPtr& channel) {
  std::lock_guard lock(_lock);
  if (!channel || std::find(channelDict.begin(), channelDict.end(), channel) == channelDict.end())
    return false;
  channel->Close();
  return true;
}

NetworkManager::ChannelPtr NetworkManager::PeekChannel(std::string_view channelName) {
  std::lock_guard lock(_lock);
  return FindByName(channelName);
}

bool NetworkManager::HasChannel(std::string_view channelName) {
  std::lock_guard lock(_lock);
  return FindByName(channelName) != nullptr;
}

int NetworkManager::NetworkChannelCount() {
  std::lock_guard lock(_lock);
  return static_cast<int>(channelDict.size());
}

void NetworkManager::Update() {
  std::lock_guard lock(_lock);
  // Each request erases one entry, the first match: with A, B, A registered and A queued once, B,
  // A remain. A request whose channel is already gone does nothing.
  for (const ChannelPtr& leaving : channelDictRemove) {
    auto it = std::find(channelDict.begin(), channelDict.end(), leaving);
    if (it != channelDict.end()) channelDict.erase(it);
  }
  channelDictRemove.clear();
  // By index, the length read again each time: a listener may register a channel, which is
  // ticked in this pass. The handle keeps the channel alive should a listener end the module.
  for (std::size_t i = 0; i < channelDict.size(); ++i) {
    ChannelPtr channel = channelDict[i];
    if (channel) channel->TickRefresh();
  }
}

// Steps aside once the thread is started, so that listeners run on one ticking thread only.
void NetworkManager::OnUpdate() {
  if (!_threadStarted.load(std::memory_order_acquire)) Update();
}

void NetworkManager::StartThread() {
  std::lock_guard lock(_lock);
  if (_threadStarted.load(std::memory_order_relaxed)) return;
  // Set before the thread exists, so OnUpdate leaves the ticking to it from here on. Nothing sets
  // it back, so a later call returns above.
  _threadStarted.store(true, std::memory_order_release);
  detail::JoinAtExit(this);
  netRun = std::jthread([this](std::stop_token stop) { RunThread(std::move(stop)); });
}

void NetworkManager::RunThread(std::stop_token stop) {
  while (!stop.stop_requested()) {
    // Nothing may end the thread but its stop: a pass that throws is logged and the next
    // pass ticks again.
    try {
      Update();
    } catch (const std::exception& error) {
      LogCorvid::LogError("NetworkManager: the tick pass failed: " + std::string(error.what()));
    } catch (...) {
      LogCorvid::LogError("NetworkManager: the tick pass failed: unknown exception");
    }
    // Update has released the lock by now, which gives other threads a chance to take it between
    // passes. A stop request is noticed after this sleep at the latest, once the running pass is
    // over.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Must not be called with _lock held by another thread's caller waiting on the join: the running
// pass needs that lock to finish. Returns early if the thread never started or was already joined
// or detached.
void NetworkManager::StopThreadForExit() {
  detail::ForgetAtExit(this);
  if (!netRun.joinable()) return;
  netRun.request_stop();
  // The module center frees modules on the main thread only; the thread itself gets here only
  // when a listener on it ends the process, and cannot join itself.
  if (netRun.get_id() != std::this_thread::get_id())
    netRun.join();
  else
    netRun.detach();
}

// Closes and then drops the channels but does not stop the thread, whose passes find an empty list
// until the destructor ends it.
void NetworkManager::OnTermination() {
  std::lock_guard lock(_lock);
  for (std::size_t i = 0; i < channelDict.size(); ++i) {
    ChannelPtr channel = channelDict[i];
    if (channel) channel->Close();
  }
  channelDict.clear();
}

}  // namespace CorvidFramework::Core
