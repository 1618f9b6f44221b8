/*
 * Passes actions to the main thread through one queue guarded by a mutex. Post, and Send from
 * another thread, append to the pending list; Drain swaps that list out and runs it. A sender on
 * another thread gets its completion or exception back through a promise it waits on.
 */
#include "engine/core/threads/main_thread_context.hpp"

#include <atomic>
#include <exception>
#include <future>
#include <mutex>
#include <vector>

#include "engine/core/log/debug.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace alder {

namespace {

struct Queue {
  std::mutex mutex;
  std::vector<MainThreadContext::Action> pending;
  std::vector<MainThreadContext::Action> running;  // main thread only; keeps its capacity
  // Copy of pending.size(), changed only under the mutex but read without it, so Pending and an
  // empty Drain take no lock.
  std::atomic<std::size_t> size{0};
  bool draining = false;  // main thread only
};

Queue& queue() {
  static Queue* const instance = new Queue;  // workers may still post while statics die
  return *instance;
}

void Enqueue(MainThreadContext::Action action) {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.pending.push_back(std::move(action));
  q.size.store(q.pending.size(), std::memory_order_release);
}

}  // namespace

void MainThreadContext::Post(Action action) { Enqueue(std::move(action)); }

void MainThreadContext::Send(Action action) {
  if (MainThread::IsCurrent()) {
    action();
    return;
  }
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  // The references point into the sender's stack, which lasts because the sender waits in get()
  // until the promise is set. An exception from the action goes into the promise, so Drain does
  // not log it.
  Enqueue([&action, &done] {
    try {
      action();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  });
  finished.get();
}

std::size_t MainThreadContext::Drain() {
  if (!MainThread::IsCurrent()) {
    Debug::LogError("MainThreadContext::Drain must run on the main thread; nothing was run");
    return 0;
  }
  Queue& q = queue();
  // An action that drains again would run the batch twice; it just returns instead.
  if (q.draining || q.size.load(std::memory_order_acquire) == 0) return 0;
  {
    std::lock_guard lock(q.mutex);
    ALDER_ASSERT(q.running.empty(),
                 "the last drain cleared its batch before this one takes the queue");
    // The actions run after the lock is released, so they can call Post without deadlock. The swap
    // also hands the emptied list's capacity to pending.
    q.running.swap(q.pending);
    q.size.store(0, std::memory_order_release);
  }
  q.draining = true;
  const std::size_t count = q.running.size();
  for (Action& action : q.running) {
    try {
      action();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    } catch (...) {
      Debug::LogError(
          "MainThreadContext: a posted action threw an exception that is not a std::exception");
    }
  }
  q.running.clear();
  q.draining = false;
  return count;
}

std::size_t MainThreadContext::Pending() { return queue().size.load(std::memory_order_acquire); }

}  // namespace alder
