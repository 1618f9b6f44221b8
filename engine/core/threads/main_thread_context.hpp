#pragma once
// Runs work on the main thread: the engine's synchronization context. Worker threads hand
// results back through Post (fire and forget) or Send (wait until done); the frame loop runs
// the queue with Drain() once per frame.
#include <cstddef>
#include <functional>

namespace alder {

class MainThreadContext {
 public:
  using Action = std::function<void()>;

  // Queues the action and returns at once. Any thread.
  static void Post(Action action);
  // On the main thread runs the action inline. On any other thread queues it and blocks until
  // the main thread has run it in a Drain; an exception the action throws is rethrown here.
  // A sender blocks for as long as the main thread does not drain.
  static void Send(Action action);
  // Runs, in order, what was queued before the call; actions queued meanwhile wait for the
  // next drain, so a drain always ends. A posted action that throws is logged with
  // Debug::LogException and the drain goes on. Main thread only: elsewhere it logs an error
  // and runs nothing. Returns how many actions ran.
  static std::size_t Drain();
  static std::size_t Pending();
};

}  // namespace alder
