#include "framework/Runtime/Utility/AlderThread/AlderThreadSync.hpp"

#include <utility>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/threads/main_thread.hpp"

ALDER_TYPE(CorvidFramework::AlderThreadSync, alder::ActorBehaviour,
           "CorvidFramework.AlderThreadSync");

namespace CorvidFramework {

namespace {

// The context's callbacks take one state argument; the hand-off always passes none.
alder::MainThreadContext::Action WithNullState(AlderThreadSync::PostCallback postCallback) {
  return [callback = std::move(postCallback)] { callback(std::any()); };
}

}  // namespace

void AlderThreadSync::Init() {
  // The engine has no hide-in-hierarchy flag yet; keeping the object across loads is what matters.
  alder::DontDestroyOnLoad(sceneObject());
  _alderSynchronizationContext.reset();
  if (alder::MainThread::IsCurrent()) _alderSynchronizationContext.emplace();
}

const alder::MainThreadContext& AlderThreadSync::Context() const {
  if (!_alderSynchronizationContext) throw alder::NullReferenceException();
  return *_alderSynchronizationContext;
}

void AlderThreadSync::PostToAlderThread(PostCallback postCallback) {
  Context().Post(WithNullState(std::move(postCallback)));
}

void AlderThreadSync::SendToAlderThread(PostCallback postCallback) {
  Context().Send(WithNullState(std::move(postCallback)));
}

}  // namespace CorvidFramework
