#pragma once
// A per-object listener book over the global bus: everything is forwarded to
// MessageManager::Instance(), and the registrations made through this dispatcher are
// remembered so that Clear() (or removing one id) takes back exactly those, never another
// owner's listeners.
//
//   EventDispatcher _events;
//   _events.AddEventListener(7, MessageCallback(this, &MyView::Refresh), this);
//   ...
//   _events.Clear();  // when the view closes
//
// Needs the bus module; without it every operation logs "模块 {0} 未创建。" and does nothing.
#include <unordered_map>
#include <variant>
#include <vector>

#include "framework/Runtime/Event/EventData.hpp"
#include "framework/Runtime/Event/IMessageManager.hpp"
#include "framework/Runtime/Event/OwnerHandle.hpp"

namespace CorvidFramework::Core {

class EventDispatcher : public IMessageManager {
 public:
  EventDispatcher() = default;

  using IMessageManager::AddEventListener;
  using IMessageManager::DispatchEvent;
  using IMessageManager::RemoveEventListener;

  void AddEventListener(int eventId, const MessageCallback& listener, OwnerHandle handle) override;
  void AddEventListener(int eventId, const MessageArgsCallback& listener,
                        OwnerHandle handle) override;
  void RemoveEventListener(int eventId, const MessageCallback& listener,
                           OwnerHandle handle) override;
  void RemoveEventListener(int eventId, const MessageArgsCallback& listener,
                           OwnerHandle handle) override;
  // Takes back every listener of the id registered through this dispatcher.
  void RemoveEventListener(int eventId);
  template <MessageEnum T>
  void RemoveEventListener(T eventName) {
    RemoveEventListener(ToId(eventName));
  }

  void DispatchEvent(int eventId) override;
  void DispatchEvent(int eventId, const MessageArgs& arg1) override;

  // Takes back every listener registered through this dispatcher.
  void Clear() override;

 private:
  using OwnRecord = std::variant<EventData<>, EventData<const MessageArgs*>>;

  template <class... T1>
  void Add(int eventId, const alder::Action<T1...>& listener, OwnerHandle handle);
  template <class... T1>
  void Remove(int eventId, const alder::Action<T1...>& listener, const OwnerHandle& handle);
  // Removes the records from the global bus, each by its own id, callback and owner.
  static void RemoveFromBus(const std::vector<OwnRecord>& records);

  // Per id, this dispatcher's records, each at most once (by record equality).
  std::unordered_map<int, std::vector<OwnRecord>> events;
};

}  // namespace CorvidFramework::Core
