#pragma once
// The bus's side of one registration: the listener record plus what dispatch keeps per record,
// so that a dispatch needs no lookup and no allocation per listener.
#include <cstddef>
#include <utility>
#include <vector>

#include "framework/Runtime/Event/EventData.hpp"

namespace CorvidFramework::Core::detail {

class MessageSubscription {
 public:
  virtual ~MessageSubscription() = default;
  virtual const IEventDataBase& Record() const noexcept = 0;
  virtual void Call(const MessageArgs* args) = 0;

  // Queued or running in a dispatch under way (the bus's loop guard).
  bool inCallStack = false;
  // Waiting in its id's queue.
  bool queued = false;
  // No longer in its id's list; still alive while a dispatch may hold it.
  bool removed = false;
};

template <class... T1>
class TypedSubscription final : public MessageSubscription {
 public:
  explicit TypedSubscription(EventData<T1...> record) : data(std::move(record)) {}

  const IEventDataBase& Record() const noexcept override { return data; }
  void Call([[maybe_unused]] const MessageArgs* args) override {
    if constexpr (sizeof...(T1) == 0) data.Listener()();
    else data.Listener()(args);
  }

  EventData<T1...> data;
};

// The records of one id waiting to be called, first in first out. The buffer is kept: once it
// has grown to a dispatch's size, queueing allocates nothing.
class DispatchQueue {
 public:
  bool empty() const noexcept { return _head == _items.size(); }
  void push(MessageSubscription* subscription) {
    subscription->queued = true;
    _items.push_back(subscription);
  }
  MessageSubscription* pop() noexcept {
    MessageSubscription* next = _items[_head++];
    next->queued = false;
    if (_head == _items.size()) clear();
    return next;
  }
  // Forgets the records whose queued mark was taken off while they waited.
  void DropUnqueued() noexcept {
    std::size_t kept = _head;
    for (std::size_t i = _head; i < _items.size(); ++i)
      if (_items[i]->queued) _items[kept++] = _items[i];
    _items.resize(kept);
    if (_head == _items.size()) clear();
  }
  void clear() noexcept {
    for (std::size_t i = _head; i < _items.size(); ++i) _items[i]->queued = false;
    _items.clear();
    _head = 0;
  }
 private:
  std::vector<MessageSubscription*> _items;
  std::size_t _head = 0;
};

}  // namespace CorvidFramework::Core::detail
