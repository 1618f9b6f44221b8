/*
 * Loads one resource by path, at once or asynchronously, and keeps the result until it is cleared
 * or initialised again. The state runs from NONE through WORKING to FINISHED, and asynchronous
 * callers that arrive during WORKING join the listeners of the running request. Those listeners
 * live in a shared Pending block that points back to the loader, and the request's completion
 * holds that block instead of the loader. Init, Clear and the destructor cut the back pointer, so
 * a late completion still calls its listeners but no longer touches the loader.
 */
#include "framework/Runtime/AssetManager/ResourcesManager/ResourcesLoader.hpp"

#include <typeindex>

#include "engine/assets/resources.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace CorvidFramework::Core {

ResourcesLoader::~ResourcesLoader() { DetachPending(); }

void ResourcesLoader::Init(std::string resourcePath) {
  DetachPending();
  this->resourcePath = std::move(resourcePath);
  resouceObject = nullptr;
  resourceLoadRequest.reset();
  loadType = LoaderType::NONE;
  resourceLoadState = LoaderState::NONE;
}

// Adopts an object that is already loaded. The state is FINISHED even for a null object, so Load
// then returns null without trying the path.
void ResourcesLoader::Init(std::string resourcePath, alder::Object* obj) {
  DetachPending();
  this->resourcePath = std::move(resourcePath);
  resouceObject = obj;
  resourceLoadRequest.reset();
  loadType = LoaderType::SYNC;
  resourceLoadState = LoaderState::FINISHED;
}

alder::Object* ResourcesLoader::Load(const alder::TypeInfo* resourceType) {
  ALDER_ASSERT_MAIN_THREAD();
  // A finished result is returned whatever type is asked for. A load that found nothing is
  // finished as well, so null is returned again and the path is not retried until the loader is
  // initialised anew.
  if (resourceLoadState == LoaderState::FINISHED) return resouceObject.get();
  loadType = LoaderType::SYNC;
  resourceLoadState = LoaderState::WORKING;
  alder::Object* obj = resourceType ? alder::Resources::Load(resourcePath, *resourceType)
                                    : alder::Resources::Load(resourcePath);
  resouceObject = obj;
  resourceLoadState = LoaderState::FINISHED;
  return obj;
}

alder::Object* ResourcesLoader::Load() { return Load(nullptr); }

void ResourcesLoader::LoadAsync(const alder::TypeInfo* resourceType,
                                OnAssetObject<alder::Object> callback) {
  // The type counts twice: it selects what is loaded if this call starts the request, and it
  // filters what this callback receives. A caller joining a request started for another type gets
  // null if the asset does not fit its own.
  Attach(resourceType, Filtered(resourceType, std::move(callback)));
}

void ResourcesLoader::LoadAsync(OnAssetObject<alder::Object> callback) {
  Attach(nullptr, std::move(callback));
}

alder::Routine ResourcesLoader::LoadAsyncCoroutine(const alder::TypeInfo* resourceType) {
  // Only a loader in the NONE state starts a request here; in the other states the routine ends at
  // once.
  if (resourceLoadState != LoaderState::NONE) co_return;
  StartRequest(resourceType);
  // A handle of our own: the loader may be cleared while the routine waits.
  alder::ResourceRequest request = *resourceLoadRequest;
  co_yield request;
  co_yield nullptr;
}

void ResourcesLoader::Attach(const alder::TypeInfo* resourceType,
                             OnAssetObject<alder::Object> callback) {
  ALDER_ASSERT_MAIN_THREAD();
  if (resourceLoadState == LoaderState::FINISHED) {
    // With the result already present the callback runs inside this call, before LoadAsync
    // returns.
    if (callback) callback(resouceObject.get());
    return;
  }
  if (!pending) {
    pending = std::make_shared<Pending>();
    pending->owner = this;
  }
  // Queued before the request starts, in case the request reports done at once.
  pending->listeners.push_back(std::move(callback));
  if (resourceLoadState == LoaderState::NONE) StartRequest(resourceType);
}

void ResourcesLoader::StartRequest(const alder::TypeInfo* resourceType) {
  if (!pending) {
    pending = std::make_shared<Pending>();
    pending->owner = this;
  }
  // Set before the completion is registered: if the request completes at once, the completion sets
  // FINISHED, and a WORKING written after it would leave the loader waiting for good.
  loadType = LoaderType::ASYNC;
  resourceLoadState = LoaderState::WORKING;
  alder::ResourceRequest request = resourceType
                                       ? alder::Resources::LoadAsync(resourcePath, *resourceType)
                                       : alder::Resources::LoadAsync(resourcePath);
  resourceLoadRequest = std::make_unique<alder::ResourceRequest>(request);
  // The completion holds the request's state only weakly: the state holds the completion.
  alder::WeakOperation<alder::ResourceRequest> state(request);
  request.OnCompleted([waiting = pending, state]() {
    alder::Object* asset = state.lock().asset();
    // Null once the loader was detached. The loader is brought up to date before any listener
    // runs, so a listener that calls LoadAsync on it gets the finished asset straight away.
    if (ResourcesLoader* owner = waiting->owner) {
      owner->resouceObject = asset;
      owner->resourceLoadState = LoaderState::FINISHED;
      owner->pending.reset();
      waiting->owner = nullptr;
    }
    // Taken into a local list, so the loop uses nothing of the loader: a listener may clear or
    // destroy it and the remaining listeners are still called.
    std::vector<OnAssetObject<alder::Object>> listeners = std::move(waiting->listeners);
    waiting->listeners.clear();
    for (const auto& listener : listeners) {
      if (listener) listener(asset);
    }
  });
}

void ResourcesLoader::DetachPending() {
  if (!pending) return;
  // The completion has its own share of the block, so dropping ours loses no listener.
  pending->owner = nullptr;
  pending.reset();
}

ResourcesLoader::OnAssetObject<alder::Object> ResourcesLoader::Filtered(
    const alder::TypeInfo* resourceType, OnAssetObject<alder::Object> callback) {
  // Without a type there is nothing to check, and an empty callback is passed on unwrapped so that
  // the later tests for an empty callback still recognise it.
  if (!resourceType || !callback) return callback;
  return OnAssetObject<alder::Object>([resourceType, callback](alder::Object* obj) {
    callback(obj && resourceType->IsAssignableFrom(obj->GetType()) ? obj : nullptr);
  });
}

void ResourcesLoader::Clear() {
  DetachPending();
  resourcePath.clear();
  if (alder::Object* obj = resouceObject.get()) {
    // Compares the exact type. A SceneObject is merely let go below, while an object of another
    // type is unloaded as an asset.
    if (obj->GetType().Id() != std::type_index(typeid(alder::SceneObject)))
      alder::Resources::UnloadAsset(obj);
  }
  resouceObject = nullptr;
  resourceLoadRequest.reset();
  loadType = LoaderType::NONE;
  resourceLoadState = LoaderState::NONE;
}

// Asynchronous loads report the request's own progress; synchronous ones know only 0 and 1. An
// object adopted through Init counts as synchronous and finished, so it reports 1.
float ResourcesLoader::LoadProgress() const {
  switch (loadType) {
    case LoaderType::ASYNC:
      return resourceLoadRequest ? resourceLoadRequest->progress() : 0.0f;
    case LoaderType::SYNC:
      return resourceLoadState == LoaderState::FINISHED ? 1.0f : 0.0f;
    case LoaderType::NONE:
      break;
  }
  return 0.0f;
}

}  // namespace CorvidFramework::Core
