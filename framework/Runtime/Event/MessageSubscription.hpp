#pragma once
// The bus's side of one registration: the listener record plus what dispatch keeps per record,
// so that a dispatch needs no lookup and no allocation per listener.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/Runtime/Event/EventData.hpp"

namespace CorvidFramework::Core::detail {

class MessageSubscription {
 public:
  virtual ~MessageSubscription() = default;
  virtual const IEventDataBase& Record() const noexcept = 0;

  // The record's EventDataShouldBeInvoked and its callback, reached without virtual calls:
  // dispatch asks both of every listener.
  bool ShouldBeInvoked() const noexcept { return _owner.IsAlive(); }
  void Call(const MessageArgs* args) const {
    if (_withoutArgs)
      (*_withoutArgs)();
    else
      (*_withArgs)(args);
  }

  // The dispatch that queued this record last (0: none). The record is in the bus's call set,
  // queued or running, for as long as that dispatch runs.
  std::uint64_t guardedBy = 0;

 protected:
  // The owner as registered. A record's own handle changes only when it leaves its list, and a
  // dispatch asks this only of listed records.
  OwnerHandle::Probe _owner;
  const MessageCallback* _withoutArgs = nullptr;
  const MessageArgsCallback* _withArgs = nullptr;
};

template <class... T1>
class TypedSubscription final : public MessageSubscription {
 public:
  explicit TypedSubscription(EventData<T1...> record) : data(std::move(record)) {
    _owner = data.Handle().probe();
    if constexpr (sizeof...(T1) == 0)
      _withoutArgs = &data.Listener();
    else
      _withArgs = &data.Listener();
  }
  TypedSubscription(const TypedSubscription&) = delete;
  TypedSubscription& operator=(const TypedSubscription&) = delete;

  const IEventDataBase& Record() const noexcept override { return data; }

  EventData<T1...> data;
};

// The records of one id waiting to be called, first in first out. The buffer is kept: once it
// has grown to a dispatch's size, queueing allocates nothing.
class DispatchQueue {
 public:
  bool empty() const noexcept { return _head == _items.size(); }
  void push(MessageSubscription* subscription) { _items.push_back(subscription); }
  MessageSubscription* pop() noexcept {
    MessageSubscription* next = _items[_head++];
    if (_head == _items.size()) clear();
    return next;
  }
  // Takes out the records a dispatch queued that are still waiting.
  void DropQueuedBy(std::uint64_t dispatch) noexcept {
    std::size_t kept = _head;
    for (std::size_t i = _head; i < _items.size(); ++i)
      if (_items[i]->guardedBy != dispatch) _items[kept++] = _items[i];
    _items.resize(kept);
    if (_head == _items.size()) clear();
  }
  void clear() noexcept {
    _items.clear();
    _head = 0;
  }

 private:
  std::vector<MessageSubscription*> _items;
  std::size_t _head = 0;
};

}  // namespace CorvidFramework::Core::detail
