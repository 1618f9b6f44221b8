#include "framework/Runtime/Event/MessageManager.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

ALDER_TYPE(CorvidFramework::Core::MessageManager, alder::ActorBehaviour, "CorvidFramework.Core.MessageManager",
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

namespace {
template <class... T1>
detail::TypedSubscription<T1...>* As(detail::MessageSubscription& subscription) noexcept {
  return dynamic_cast<detail::TypedSubscription<T1...>*>(&subscription);
}
}  // namespace

MessageManager::MessageManager() = default;
MessageManager::~MessageManager() = default;

void MessageManager::AddEventListener(int eventId, const MessageCallback& listener, OwnerHandle handle) {
  Add(eventId, listener, std::move(handle));
}
void MessageManager::AddEventListener(int eventId, const MessageArgsCallback& listener, OwnerHandle handle) {
  Add(eventId, listener, std::move(handle));
}
void MessageManager::RemoveEventListener(int eventId, const MessageCallback& listener, OwnerHandle handle) {
  Remove(eventId, listener, handle);
}
void MessageManager::RemoveEventListener(int eventId, const MessageArgsCallback& listener, OwnerHandle handle) {
  Remove(eventId, listener, handle);
}
void MessageManager::DispatchEvent(int eventId) { Dispatch(eventId, nullptr); }
void MessageManager::DispatchEvent(int eventId, const MessageArgs& arg1) { Dispatch(eventId, &arg1); }

template <class... T1>
void MessageManager::Add(int eventId, const alder::Action<T1...>& listener, OwnerHandle handle) {
  auto subscription =
      std::make_unique<detail::TypedSubscription<T1...>>(EventData<T1...>(eventId, listener, std::move(handle)));
  auto [found, created] = events.try_emplace(eventId);
  SubscriptionList& list = found->second;
  if (!created) {
    for (const auto& existing : list) {
      if (existing->Record().Equals(subscription->data)) {
        LogCorvid::LogEvent("不能允许存在重复的事件处理函数。");
        return;
      }
    }
  }
  list.push_back(std::move(subscription));
}

template <class... T1>
void MessageManager::Remove(int eventId, const alder::Action<T1...>& listener, const OwnerHandle& handle) {
  auto found = events.find(eventId);
  if (found == events.end()) {
    LogCorvid::LogEvent("没有创建监听，移除监听：【{0}】", {std::any(eventId)});
    return;
  }
  SubscriptionList& list = found->second;
  if (list.empty()) {
    LogCorvid::LogEvent("函数不存在：【{0}】【{1}】", {std::any(eventId), std::any(detail::CallbackMethodName(listener))});
    return;
  }
  delects.clear();
  for (const auto& subscription : list) {
    auto* typed = As<T1...>(*subscription);
    if (typed && typed->data.Listener() == listener && typed->data.Handle().IsSameObject(handle)) {
      typed->data.set_Handle(nullptr);
      delects.push_back(subscription.get());
    }
  }
  for (Subscription* removed : delects) {
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == removed; });
    if (at == list.end()) continue;
    std::unique_ptr<Subscription> owned = std::move(*at);
    list.erase(at);
    Discard(std::move(owned));
  }
  delects.clear();
}

void MessageManager::RemoveEventListener(int eventId) {
  auto found = events.find(eventId);
  if (found == events.end() || found->second.empty()) return;
  SubscriptionList list = std::move(found->second);
  events.erase(found);
  for (auto& subscription : list) Discard(std::move(subscription));
}

void MessageManager::Dispatch(int eventId, const MessageArgs* args) {
  auto found = events.find(eventId);
  if (found == events.end()) {
    LogCorvid::LogEvent("没有创建监听，发送事件：【{0}】", {std::any(eventId)});
    return;
  }
  detail::DispatchQueue& queue = dispatchInvokes[eventId];
  const std::size_t callStackMark = callStack.size();
  ++_dispatchDepth;
  try {
    // No callback runs in this pass, so the list cannot change under it.
    for (const auto& subscription : found->second) {
      if (IsInCallStack(*subscription)) {
        LogCorvid::LogError("消息死循环：{0}", {std::any(subscription->Record().LogDebugInfo())});
      } else if (subscription->Record().EventDataShouldBeInvoked()) {
        queue.push(subscription.get());
        subscription->inCallStack = true;
        callStack.push_back(subscription.get());
      } else {
        LogCorvid::LogEvent("监听者不存在：{0}", {std::any(subscription->Record().LogDebugInfo())});
      }
    }
    // Queued records are called whatever happened to them since: removed or orphaned listeners
    // still get this one call. A nested dispatch of the same id works off this queue too.
    while (!queue.empty()) queue.pop()->Call(args);
  } catch (...) {
    EndDispatch(queue, callStackMark, /*aborted=*/true);
    throw;
  }
  EndDispatch(queue, callStackMark, /*aborted=*/false);
}

bool MessageManager::IsInCallStack(const Subscription& subscription) const noexcept {
  if (subscription.inCallStack) return true;
  // A listener removed and registered again while its old record is still being dispatched:
  // the old record guards the new one, as records compare by id and callback.
  if (_removedInCallStack == 0) return false;
  const IEventDataBase& record = subscription.Record();
  return std::any_of(callStack.begin(), callStack.end(), [&](Subscription* guarded) {
    return guarded->removed && guarded->Record().Equals(record);
  });
}

void MessageManager::EndDispatch(detail::DispatchQueue& queue, std::size_t callStackMark, bool aborted) noexcept {
  // Clear() during the dispatch may already have released everything.
  const std::size_t mark = std::min(callStackMark, callStack.size());
  for (std::size_t i = mark; i < callStack.size(); ++i) {
    Subscription* own = callStack[i];
    own->inCallStack = false;
    if (own->removed) --_removedInCallStack;
    if (aborted) own->queued = false;
  }
  callStack.resize(mark);
  if (aborted) queue.DropUnqueued();
  if (--_dispatchDepth == 0) _retired.clear();
}

void MessageManager::Discard(std::unique_ptr<Subscription> subscription) {
  subscription->removed = true;
  if (subscription->inCallStack) ++_removedInCallStack;
  if (_dispatchDepth > 0) _retired.push_back(std::move(subscription));
}

void MessageManager::Clear() {
  for (Subscription* guarded : callStack) guarded->inCallStack = false;
  callStack.clear();
  _removedInCallStack = 0;
  // Queues are emptied rather than dropped: a dispatch under way still holds its own.
  for (auto& [eventId, queue] : dispatchInvokes) queue.clear();
  for (auto& [eventId, list] : events)
    for (auto& subscription : list) Discard(std::move(subscription));
  events.clear();
  delects.clear();
}

void MessageManager::OnInit(const std::any& /*createParam*/) {}

void MessageManager::OnTermination() {
  Clear();
  alder::Destroy(sceneObject());
}

void MessageManager::OnApplicationFocus(bool hasFocus) {
  DispatchEvent(hasFocus ? MessageEvent::ApplicationFocus : MessageEvent::NotApplicationFocus);
}

void MessageManager::OnApplicationQuit() { DispatchEvent(MessageEvent::ApplicationQuit); }

}  // namespace CorvidFramework::Core
