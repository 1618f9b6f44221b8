/*
 * Forwards listener calls to the global bus while keeping, per event id, its own copy of what was
 * registered here. Adding writes the copy first and then calls the bus. Removing one listener goes
 * through the copies, asks the bus for each match and erases the matches afterwards. Removing a
 * whole id and clearing share RemoveFromBus, which replays the copies as removals. Dispatching
 * touches no local state.
 */
#include "framework/Runtime/Event/EventDispatcher.hpp"

#include <algorithm>
#include <utility>

#include "framework/Runtime/Event/MessageManager.hpp"

namespace CorvidFramework::Core {

void EventDispatcher::AddEventListener(int eventId, const MessageCallback& listener,
                                       OwnerHandle handle) {
  Add(eventId, listener, std::move(handle));
}
void EventDispatcher::AddEventListener(int eventId, const MessageArgsCallback& listener,
                                       OwnerHandle handle) {
  Add(eventId, listener, std::move(handle));
}
void EventDispatcher::RemoveEventListener(int eventId, const MessageCallback& listener,
                                          OwnerHandle handle) {
  Remove(eventId, listener, handle);
}
void EventDispatcher::RemoveEventListener(int eventId, const MessageArgsCallback& listener,
                                          OwnerHandle handle) {
  Remove(eventId, listener, handle);
}

// The bus calls the id's listeners whoever registered them, not just those added through this
// dispatcher.
void EventDispatcher::DispatchEvent(int eventId) {
  if (MessageManager* bus = MessageManager::Instance()) bus->DispatchEvent(eventId);
}
void EventDispatcher::DispatchEvent(int eventId, const MessageArgs& arg1) {
  if (MessageManager* bus = MessageManager::Instance()) bus->DispatchEvent(eventId, arg1);
}

template <class... T1>
void EventDispatcher::Add(int eventId, const alder::Action<T1...>& listener, OwnerHandle handle) {
  MessageManager* bus = MessageManager::Instance();
  if (!bus) return;
  // Built from a copy of the handle, because the original is moved into the bus call at the end.
  EventData<T1...> record(eventId, listener, handle);
  std::vector<OwnRecord>& own = events[eventId];
  const bool known = std::any_of(own.begin(), own.end(), [&](const OwnRecord& r) {
    // One id can hold both callback forms, so visit unwraps each stored record before Equals
    // compares it with the new one.
    return std::visit([&](const auto& existing) { return existing.Equals(record); }, r);
  });
  if (!known) own.emplace_back(std::move(record));
  // The bus refuses a duplicate with its own message.
  bus->AddEventListener(eventId, listener, std::move(handle));
}

template <class... T1>
void EventDispatcher::Remove(int eventId, const alder::Action<T1...>& listener,
                             const OwnerHandle& handle) {
  auto found = events.find(eventId);
  if (found == events.end() || found->second.empty()) return;
  MessageManager* bus = MessageManager::Instance();
  // Without a bus the records stay here, unlike in RemoveEventListener(int) and Clear, which
  // forget them either way.
  if (!bus) return;
  std::vector<OwnRecord>& own = found->second;
  const auto matches = [&](const OwnRecord& r) {
    // get_if gives null for a record of the other callback form, so such a record cannot match.
    const auto* record = std::get_if<EventData<T1...>>(&r);
    return record && record->Listener() == listener && record->Handle().IsSameObject(handle);
  };
  for (const OwnRecord& r : own)
    if (matches(r)) bus->RemoveEventListener(eventId, listener, handle);
  // Erased after the loop, whose iterators an erase would invalidate. An emptied vector stays in
  // the map, hence the empty() tests beside the lookups.
  std::erase_if(own, matches);
}

void EventDispatcher::RemoveEventListener(int eventId) {
  auto found = events.find(eventId);
  if (found == events.end() || found->second.empty()) return;
  // Only this dispatcher's registrations: other owners' listeners of the id stay on the bus.
  std::vector<OwnRecord> own = std::move(found->second);
  events.erase(found);
  RemoveFromBus(own);
}

void EventDispatcher::Clear() {
  for (const auto& [eventId, own] : events) RemoveFromBus(own);
  events.clear();
}

void EventDispatcher::RemoveFromBus(const std::vector<OwnRecord>& records) {
  if (records.empty()) return;
  MessageManager* bus = MessageManager::Instance();
  if (!bus) return;
  for (const OwnRecord& r : records) {
    std::visit(
        [&](const auto& record) {
          // The stored handle goes along because the bus matches the owner as well as the
          // callback.
          bus->RemoveEventListener(record.Event, record.Listener(), record.Handle());
        },
        r);
  }
}

}  // namespace CorvidFramework::Core
