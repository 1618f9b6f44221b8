#pragma once
// The global, synchronous message bus: listeners register a callback for an integer id with an
// owner, senders dispatch an id (optionally with an argument array) and every listener of the
// id is called within the sender's call, in registration order.
//
//   auto* bus = ModuleCenter::CreateModule<MessageManager>();
//   bus->AddEventListener(99, MessageCallback(this, &Checkpoints::OnActivated), this);
//   bus->DispatchEvent(99);
//
// A listener already queued or running in a dispatch under way is not queued again (logged as
// a message loop); a dispatch releases only the listeners it queued itself, also when a callback
// throws. Listeners whose owner is gone are skipped (logged). Focus changes and quit arrive as
// ApplicationFocus, NotApplicationFocus and ApplicationQuit. Main thread only.
#include <any>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/Runtime/Event/EventData.hpp"
#include "framework/Runtime/Event/IMessageManager.hpp"
#include "framework/Runtime/Event/MessageEvent.hpp"
#include "framework/Runtime/Event/MessageSubscription.hpp"
#include "framework/Runtime/Event/OwnerHandle.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingletonActor.hpp"

namespace CorvidFramework::Core {

class MessageManager final : public ModuleSingletonActor<MessageManager>,
                             public IModule,
                             public IMessageManager {
 public:
  MessageManager();
  MessageManager(const MessageManager&) = delete;
  MessageManager& operator=(const MessageManager&) = delete;
  ~MessageManager() override;

  using IMessageManager::AddEventListener;
  using IMessageManager::DispatchEvent;
  using IMessageManager::RemoveEventListener;

  void AddEventListener(int eventId, const MessageCallback& listener, OwnerHandle handle) override;
  void AddEventListener(int eventId, const MessageArgsCallback& listener,
                        OwnerHandle handle) override;
  // Removes the listener registered with this callback by this very owner.
  void RemoveEventListener(int eventId, const MessageCallback& listener,
                           OwnerHandle handle) override;
  void RemoveEventListener(int eventId, const MessageArgsCallback& listener,
                           OwnerHandle handle) override;
  // Drops every listener of the id, whoever registered it.
  void RemoveEventListener(int eventId);
  template <MessageEnum T>
  void RemoveEventListener(T eventName) {
    RemoveEventListener(ToId(eventName));
  }

  void DispatchEvent(int eventId) override;
  void DispatchEvent(int eventId, const MessageArgs& arg1) override;

  void Clear() override;

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  // Clears the bus and destroys its scene object.
  void OnTermination() override;

 protected:
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

 private:
  using Subscription = detail::MessageSubscription;
  // An id's listeners in registration order, and its queue (kept in dispatchInvokes, which
  // never drops a queue, so the pointer saves dispatch a second lookup).
  struct SubscriptionList {
    std::vector<std::unique_ptr<Subscription>> items;
    detail::DispatchQueue* queue = nullptr;
  };

  template <class... T1>
  void Add(int eventId, const alder::Action<T1...>& listener, OwnerHandle handle);
  template <class... T1>
  void Remove(int eventId, const alder::Action<T1...>& listener, const OwnerHandle& handle);
  void Dispatch(int eventId, const MessageArgs* args);
  SubscriptionList* FindList(int eventId) noexcept;
  void EndDispatch() noexcept;

  // A record is in the call set (queued or running) while the dispatch that queued it runs, or
  // while an equal record removed meanwhile is in it.
  bool IsGuardedByRemovedRecord(const Subscription& subscription) const noexcept;
  bool IsRunning(std::uint64_t dispatch) const noexcept {
    if (dispatch < _guardFloor || callStack.empty()) return false;
    if (dispatch == callStack.back()) return true;
    return dispatch >= callStack.front() && IsRunningNested(dispatch);
  }
  bool IsRunningNested(std::uint64_t dispatch) const noexcept;
  // Takes a record out of the bus for good; it lives on while a dispatch may still hold it
  // (until the outermost dispatch ends).
  void Discard(std::unique_ptr<Subscription> subscription);

  std::unordered_map<int, SubscriptionList> events;
  // The list of the id dispatched last (ids tend to be sent again and again); dropped whenever
  // a list leaves `events`.
  int _lastDispatchedId = 0;
  SubscriptionList* _lastDispatchedList = nullptr;
  std::vector<Subscription*> delects;
  // The call set, kept as the dispatches under way, innermost last: a record is in it while the
  // dispatch that queued it (its guardedBy) runs. The end of a dispatch thereby releases exactly
  // the records it queued, whatever its caller still runs.
  std::vector<std::uint64_t> callStack;
  std::unordered_map<int, detail::DispatchQueue> dispatchInvokes;

  std::uint64_t _nextDispatch = 1;
  // Clear() releases every record at once: dispatches numbered below this guard nothing.
  std::uint64_t _guardFloor = 1;
  // Records removed while a dispatch was running, freed when the outermost one ends.
  std::vector<std::unique_ptr<Subscription>> _retired;
};

}  // namespace CorvidFramework::Core
