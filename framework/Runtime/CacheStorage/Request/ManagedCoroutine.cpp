/*
 * Starts routines on the shared ManagedCoroutineInstance host and keeps the engine's handle,
 * through which they are stopped or waited for.
 */
#include "framework/Runtime/CacheStorage/Request/ManagedCoroutine.hpp"

#include "engine/core/reflection/reflect.hpp"

ALDER_TYPE(CorvidFramework::Core::ManagedCoroutineInstance, alder::ActorBehaviour,
           "CorvidFramework.Core.ManagedCoroutineInstance");

namespace CorvidFramework::Core {

std::shared_ptr<ManagedCoroutine> ManagedCoroutine::Start(alder::Routine routine) {
  auto handle = std::make_shared<ManagedCoroutine>();
  handle->StartCoroutine(std::move(routine));
  return handle;
}

ManagedCoroutine::ManagedCoroutine(alder::Routine routine, int /*skipFrames*/) {
  StartCoroutine(std::move(routine));
}

void ManagedCoroutine::StartCoroutine(alder::Routine routine) {
  // A second start overwrites the handle, so StopCoroutine and keepWaiting then follow only the
  // newer routine.
  coRoroutine = ManagedCoroutineInstance::Instance()->StartCoroutine(std::move(routine));
}

void ManagedCoroutine::StopCoroutine() {
  if (!coRoroutine) return;
  // With no host left there is nothing to stop; clearing the handle still ends keepWaiting.
  if (auto* host = ManagedCoroutineInstance::Instance()) host->StopCoroutine(coRoroutine);
  coRoroutine = {};
}

}  // namespace CorvidFramework::Core
