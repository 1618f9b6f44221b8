/*
 * Delivers messages synchronously in two passes: Dispatch first queues the id's live listeners,
 * then calls them from the queue. Each dispatch takes a growing stamp, pushed on callStack and
 * written into the records it queues; a record whose stamp is still on the stack is not queued
 * again. Callbacks may therefore add, remove, clear or dispatch while a dispatch runs. Records
 * taken out meanwhile move to _retired, because queues hold raw pointers, and are freed when the
 * outermost dispatch ends.
 */
#include "framework/Runtime/Event/MessageManager.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

ALDER_TYPE(CorvidFramework::Core::MessageManager, alder::ActorBehaviour,
           "CorvidFramework.Core.MessageManager", interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

namespace {
// Null when the subscription holds the other callback form, which lets Remove pass over it.
template <class... T1>
detail::TypedSubscription<T1...>* As(detail::MessageSubscription& subscription) noexcept {
  return dynamic_cast<detail::TypedSubscription<T1...>*>(&subscription);
}
}  // namespace

MessageManager::MessageManager() = default;
MessageManager::~MessageManager() = default;

void MessageManager::AddEventListener(int eventId, const MessageCallback& listener,
                                      OwnerHandle handle) {
  Add(eventId, listener, std::move(handle));
}
void MessageManager::AddEventListener(int eventId, const MessageArgsCallback& listener,
                                      OwnerHandle handle) {
  Add(eventId, listener, std::move(handle));
}
void MessageManager::RemoveEventListener(int eventId, const MessageCallback& listener,
                                         OwnerHandle handle) {
  Remove(eventId, listener, handle);
}
void MessageManager::RemoveEventListener(int eventId, const MessageArgsCallback& listener,
                                         OwnerHandle handle) {
  Remove(eventId, listener, handle);
}
// Both callback forms are called by either dispatch: here a listener taking arguments receives a
// null pointer, while a listener without arguments ignores any that are sent.
void MessageManager::DispatchEvent(int eventId) { Dispatch(eventId, nullptr); }
void MessageManager::DispatchEvent(int eventId, const MessageArgs& arg1) {
  Dispatch(eventId, &arg1);
}

template <class... T1>
void MessageManager::Add(int eventId, const alder::Action<T1...>& listener, OwnerHandle handle) {
  ALDER_ASSERT_MAIN_THREAD();
  auto subscription = std::make_unique<detail::TypedSubscription<T1...>>(
      EventData<T1...>(eventId, listener, std::move(handle)));
  auto [found, created] = events.try_emplace(eventId);
  SubscriptionList& list = found->second;
  if (created) {
    // Elements of an unordered_map keep their address when it grows, so this pointer stays good.
    // The queue may be older than the list, left from an earlier list of the same id.
    list.queue = &dispatchInvokes[eventId];
  } else {
    for (const auto& existing : list.items) {
      // A refused listener is dropped together with its handle; the first registration and its
      // place in the order stay.
      if (existing->Record().Equals(subscription->data)) {
        LogCorvid::LogEvent("不能允许存在重复的事件处理函数。");
        return;
      }
    }
  }
  // A dispatch already calling its listeners has finished its queueing pass, so a listener added
  // by a callback waits for the next dispatch, nested ones included.
  list.items.push_back(std::move(subscription));
}

template <class... T1>
void MessageManager::Remove(int eventId, const alder::Action<T1...>& listener,
                            const OwnerHandle& handle) {
  ALDER_ASSERT_MAIN_THREAD();
  auto found = events.find(eventId);
  if (found == events.end()) {
    LogCorvid::LogEvent("没有创建监听，移除监听：【{0}】", {std::any(eventId)});
    return;
  }
  auto& list = found->second.items;
  if (list.empty()) {
    LogCorvid::LogEvent("函数不存在：【{0}】【{1}】",
                        {std::any(eventId), std::any(detail::CallbackMethodName(listener))});
    return;
  }
  // Matches are gathered first and erased in a second pass, since erasing would invalidate the
  // loop over the list.
  delects.clear();
  for (const auto& subscription : list) {
    auto* typed = As<T1...>(*subscription);
    if (typed && typed->data.Listener() == listener && typed->data.Handle().IsSameObject(handle)) {
      typed->data.set_Handle(nullptr);
      delects.push_back(subscription.get());
    }
  }
  for (Subscription* removed : delects) {
    auto at =
        std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == removed; });
    if (at == list.end()) continue;
    // Moved out before the erase, which would otherwise destroy a record that a running dispatch
    // may still have queued.
    std::unique_ptr<Subscription> owned = std::move(*at);
    list.erase(at);
    Discard(std::move(owned));
  }
  delects.clear();
}

void MessageManager::RemoveEventListener(int eventId) {
  ALDER_ASSERT_MAIN_THREAD();
  auto found = events.find(eventId);
  if (found == events.end() || found->second.items.empty()) return;
  auto list = std::move(found->second.items);
  events.erase(found);
  // The cached pointer may refer to the list just erased. Remove needs no such reset, because it
  // leaves even an emptied list in the map.
  _lastDispatchedList = nullptr;
  for (auto& subscription : list) Discard(std::move(subscription));
}

MessageManager::SubscriptionList* MessageManager::FindList(int eventId) noexcept {
  // A cached list is trusted without a lookup, so code that erases from events must reset the
  // pointer. Failed lookups are not cached.
  if (_lastDispatchedList && _lastDispatchedId == eventId) return _lastDispatchedList;
  auto found = events.find(eventId);
  if (found == events.end()) return nullptr;
  _lastDispatchedId = eventId;
  _lastDispatchedList = &found->second;
  return _lastDispatchedList;
}

void MessageManager::Dispatch(int eventId, const MessageArgs* args) {
  ALDER_ASSERT_MAIN_THREAD();
  SubscriptionList* list = FindList(eventId);
  if (!list) {
    LogCorvid::LogEvent("没有创建监听，发送事件：【{0}】", {std::any(eventId)});
    return;
  }
  // Fetched before any callback runs: a callback may erase the list, but the queue itself outlives
  // it.
  detail::DispatchQueue& queue = *list->queue;
  const std::uint64_t dispatch = _nextDispatch++;
  // IsRunningNested binary-searches the stack, so it must stay in ascending order.
  ALDER_ASSERT(callStack.empty() || callStack.back() < dispatch, "dispatch stamps only grow");
  callStack.push_back(dispatch);
  try {
    // No callback runs in this pass, so neither the list nor the call set can change under it,
    // and a stamp older than every running dispatch guards nothing.
    const std::uint64_t oldestGuard = std::max(_guardFloor, callStack.front());
    const bool anyRemovedRunning = !_retired.empty();
    for (const auto& owned : list->items) {
      Subscription* subscription = owned.get();
      const bool guarded =
          (subscription->guardedBy >= oldestGuard && IsRunning(subscription->guardedBy)) ||
          (anyRemovedRunning && IsGuardedByRemovedRecord(*subscription));
      if (guarded) {
        LogCorvid::LogError("消息死循环：{0}", {std::any(subscription->Record().LogDebugInfo())});
      } else if (subscription->ShouldBeInvoked()) {
        // If dispatch 5 queues A and B, and A sends the same id again as 6, both still carry 5 and
        // are logged as a loop. Dispatch 6 then calls the waiting B with its own arguments, and 5
        // finds the queue empty.
        subscription->guardedBy = dispatch;
        queue.push(subscription);
      } else {
        LogCorvid::LogEvent("监听者不存在：{0}", {std::any(subscription->Record().LogDebugInfo())});
      }
    }
    // Queued records are called whatever happened to them since: removed or orphaned listeners
    // still get this one call. A nested dispatch of the same id works off this queue too.
    while (!queue.empty()) queue.pop()->Call(args);
  } catch (...) {
    // A failed dispatch leaves nothing of its own behind for the next one to call first.
    queue.DropQueuedBy(dispatch);
    EndDispatch();
    throw;
  }
  EndDispatch();
}

void MessageManager::EndDispatch() noexcept {
  ALDER_ASSERT(!callStack.empty(), "every dispatch that ends has begun");
  callStack.pop_back();
  // An inner dispatch frees nothing, as an outer one may still have these records queued or
  // running.
  if (callStack.empty()) _retired.clear();
}

// A listener removed and registered again while its old record is still being dispatched: the
// old record guards the new one, as records compare by id and callback.
bool MessageManager::IsGuardedByRemovedRecord(const Subscription& subscription) const noexcept {
  // If A, running in dispatch 5, removes and re-adds itself, the new record has stamp 0. The
  // retired one still carries 5, so a nested dispatch does not call A again.
  const IEventDataBase& record = subscription.Record();
  return std::any_of(_retired.begin(), _retired.end(), [&](const auto& removed) {
    return IsRunning(removed->guardedBy) && removed->Record().Equals(record);
  });
}

bool MessageManager::IsRunningNested(std::uint64_t dispatch) const noexcept {
  // Stamps on the stack can have gaps: with 3 and 5 running, 4 lies between them but has already
  // ended, so bounds alone do not decide.
  return std::binary_search(callStack.begin(), callStack.end(), dispatch);
}

void MessageManager::Discard(std::unique_ptr<Subscription> subscription) {
  // With no dispatch running the record is destroyed on return.
  if (!callStack.empty()) _retired.push_back(std::move(subscription));
}

void MessageManager::Clear() {
  // A Clear during dispatch 5 sets the floor to 6, so stamp 5 guards nothing more and a listener
  // added again can be called by dispatch 6.
  _guardFloor = _nextDispatch;
  // Queues are emptied rather than dropped: a dispatch under way still holds its own.
  for (auto& [eventId, queue] : dispatchInvokes) queue.clear();
  for (auto& [eventId, list] : events)
    for (auto& subscription : list.items) Discard(std::move(subscription));
  events.clear();
  _lastDispatchedList = nullptr;
  delects.clear();
}

void MessageManager::OnInit(const std::any& /*createParam*/) {}

void MessageManager::OnTermination() {
  Clear();
  alder::Destroy(sceneObject());
}

void MessageManager::OnApplicationFocus(bool hasFocus) {
  // Gaining focus sends id 10001, losing it 10002.
  DispatchEvent(hasFocus ? MessageEvent::ApplicationFocus : MessageEvent::NotApplicationFocus);
}

void MessageManager::OnApplicationQuit() { DispatchEvent(MessageEvent::ApplicationQuit); }

}  // namespace CorvidFramework::Core
