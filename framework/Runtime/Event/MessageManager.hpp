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

class MessageManager final : public ModuleSingletonActor<MessageManager>, public IModule, public IMessageManager {
 public:
  MessageManager();
  MessageManager(const MessageManager&) = delete;
  MessageManager& operator=(const MessageManager&) = delete;
  ~MessageManager() override;

  using IMessageManager::AddEventListener;
  using IMessageManager::DispatchEvent;
  using IMessageManager::RemoveEventListener;

  void AddEventListener(int eventId, const MessageCallback& listener, OwnerHandle handle) override;
  void AddEventListener(int eventId, const MessageArgsCallback& listener, OwnerHandle handle) override;
  // Removes the listener registered with this callback by this very owner.
  void RemoveEventListener(int eventId, const MessageCallback& listener, OwnerHandle handle) override;
  void RemoveEventListener(int eventId, const MessageArgsCallback& listener, OwnerHandle handle) override;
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
  using SubscriptionList = std::vector<std::unique_ptr<Subscription>>;

  template <class... T1>
  void Add(int eventId, const alder::Action<T1...>& listener, OwnerHandle handle);
  template <class... T1>
  void Remove(int eventId, const alder::Action<T1...>& listener, const OwnerHandle& handle);
  void Dispatch(int eventId, const MessageArgs* args);

  bool IsInCallStack(const Subscription& subscription) const noexcept;
  // Releases the loop guard of the records a dispatch queued (from `callStackMark` on); an
  // aborted dispatch also takes its records that are still waiting out of the queue.
  void EndDispatch(detail::DispatchQueue& queue, std::size_t callStackMark, bool aborted) noexcept;
  // Takes a record out of the bus for good; it lives on while a dispatch may still hold it.
  void Discard(std::unique_ptr<Subscription> subscription);

  std::unordered_map<int, SubscriptionList> events;
  std::vector<Subscription*> delects;
  // The records queued or running in the dispatches under way, each dispatch's after its
  // caller's; a record is marked while it is here.
  std::vector<Subscription*> callStack;
  std::unordered_map<int, detail::DispatchQueue> dispatchInvokes;

  // Records removed while a dispatch was running, freed when the outermost one ends.
  std::vector<std::unique_ptr<Subscription>> _retired;
  int _dispatchDepth = 0;
  // Removed records still in callStack: only then can an equal record be guarded by another.
  int _removedInCallStack = 0;
};

}  // namespace CorvidFramework::Core
