#pragma once
// Helpers over queues: a range enqueued in sequence order (std::queue, or anything with
// push), and the emptying of a thread-safe queue, that is a queue with Count() and
// TryDequeue(T&) that are each safe to call from several threads.
//
// Clear is not atomic: it dequeues until it first reads a count of 0, so items other threads
// enqueue while it runs go too, and an item enqueued right after that read stays.
#include <concepts>
#include <ranges>
#include <utility>

#include "framework/Runtime/Common/CollectionErrors.hpp"

namespace CorvidFramework {

template <class Q>
concept PushQueue = requires(Q& queue, const typename Q::value_type& item) {
  queue.push(item);
};

template <class Q>
concept ThreadSafeQueue = requires(Q& queue, typename Q::value_type& item) {
  { queue.Count() } -> std::convertible_to<int>;
  { queue.TryDequeue(item) } -> std::convertible_to<bool>;
};

class QueueExts {
 public:
  QueueExts() = delete;

  template <PushQueue Q, std::ranges::input_range Items>
  static void EnqueueRange(Q& queue, Items&& items) {
    for (auto&& item : items) queue.push(std::forward<decltype(item)>(item));
  }
  template <PushQueue Q, std::ranges::input_range Items>
  static void EnqueueRange(Q* queue, const Items* items) {
    if (queue == nullptr || items == nullptr) detail::ThrowNullElement();
    EnqueueRange(*queue, *items);
  }

  template <ThreadSafeQueue Q>
  static void Clear(Q& queue) {
    typename Q::value_type discarded{};
    while (queue.Count() > 0) queue.TryDequeue(discarded);
  }
  template <ThreadSafeQueue Q>
  static void Clear(Q* queue) {
    if (queue == nullptr) detail::ThrowNullElement();
    Clear(*queue);
  }
};

}  // namespace CorvidFramework
