#pragma once
// Hands work from any thread to the engine's main thread, through the main thread's
// synchronization context captured when the component wakes.
//
//   AlderThreadSync::Instance();                        // once, on the main thread
//   ... on a worker:
//   Util::Alder::PostToAlderThread([](std::any) { ... });   // queued; runs in the next frame
//   Util::Alder::SendToAlderThread([](std::any) { ... });   // returns once it has run
//
// The action always receives an empty std::any. The instance is made on first use of
// Instance(), which must therefore happen on the main thread: made on a worker it captures no
// context, and every post or send then throws alder::NullReferenceException. Sent on the main
// thread, an action runs at once; sent from a worker, it blocks the worker until the main
// thread drains its queue (the start of every frame) and rethrows what the action threw. A
// posted action's exception is logged by the drain. A null action throws
// alder::NullReferenceException where it runs, and so travels the same way.
#include <any>
#include <optional>

#include "engine/core/base/delegate.hpp"
#include "engine/core/threads/main_thread_context.hpp"
#include "framework/Runtime/Singleton/SingletonActor.hpp"

namespace CorvidFramework {

class AlderThreadSync final : public Core::SingletonActor<AlderThreadSync> {
 public:
  using PostCallback = alder::Action<std::any>;

  void PostToAlderThread(PostCallback postCallback);
  void SendToAlderThread(PostCallback postCallback);

  // Captures the waking thread's context: the main thread's, or none on any other thread.
  void Init() override;

 private:
  const alder::MainThreadContext& Context() const;

  std::optional<alder::MainThreadContext> _alderSynchronizationContext;
};

}  // namespace CorvidFramework
