#pragma once
// One path of the engine's built-in resource store and the object loaded from it, for the
// resources module. Loads blocking, with a callback, or as a frame routine; the object is kept
// until Clear.
//
//   loader.Init("UI/Icon");
//   loader.LoadAsync<alder::Texture2D>([](alder::Texture2D* icon) { ... });   // at the next
//   Engine::Step
//
// A path the store cannot load finishes with no object: blocking loads give null, callbacks
// null, and later loads answer from that result without asking the store again. Every
// callback runs exactly once: at once when the load has finished, else when the one engine
// request of this loader completes (in the order the callbacks were given), even when the
// loader was cleared in between. The typed forms give the object as T or null; the forms with a
// type give it only when that type is assignable from the object's; the untyped forms give it
// as it is. Main thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/async_operation.hpp"
#include "engine/core/base/delegate.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/routine/routine.hpp"

namespace CorvidFramework::Core {

class ResourcesLoader {
 public:
  enum class LoaderType : int { NONE = 0, SYNC = 1, ASYNC = 2 };
  enum class LoaderState : int { NONE = 0, WORKING = 1, FINISHED = 2 };

  template <class T>
  using OnAssetObject = alder::Action<T*>;

  ResourcesLoader() = default;
  virtual ~ResourcesLoader();
  ResourcesLoader(const ResourcesLoader&) = delete;
  ResourcesLoader& operator=(const ResourcesLoader&) = delete;

  // Path only: nothing loaded yet.
  virtual void Init(std::string resourcePath);
  // An object the store already gave (a folder load): finished at once.
  virtual void Init(std::string resourcePath, alder::Object* obj);

  template <class T>
  T* Load() {
    return dynamic_cast<T*>(Load(&alder::TypeRegistry::Get<T>()));
  }
  // By type (untyped when null). Once finished, the held object as it is, without a type test.
  virtual alder::Object* Load(const alder::TypeInfo* resourceType);
  virtual alder::Object* Load();

  template <class T>
  void LoadAsync(OnAssetObject<T> callback) {
    Attach(&alder::TypeRegistry::Get<T>(),
           OnAssetObject<alder::Object>([callback](alder::Object* obj) {
             if (callback) callback(dynamic_cast<T*>(obj));
           }));
  }
  template <class T>
  alder::Routine LoadAsyncCoroutine() {
    return LoadAsyncCoroutine(&alder::TypeRegistry::Get<T>());
  }
  virtual void LoadAsync(const alder::TypeInfo* resourceType,
                         OnAssetObject<alder::Object> callback);
  // Ends at once when a load has already started or finished; otherwise starts the request,
  // waits for it and then one frame more (the object's frame). Take the object afterwards
  // with ResouceObject().
  virtual alder::Routine LoadAsyncCoroutine(const alder::TypeInfo* resourceType = nullptr);
  virtual void LoadAsync(OnAssetObject<alder::Object> callback);

  // Back to the start. A held asset is handed back to the store (scene-object templates are
  // not: the store refuses them).
  void Clear();

  const std::string& ResourcePath() const { return resourcePath; }
  // Null when nothing was found or the object has been destroyed since.
  alder::Object* ResouceObject() const { return resouceObject.get(); }
  LoaderType LoadType() const { return loadType; }
  LoaderState LoadState() const { return resourceLoadState; }
  bool IsLoadFinished() const { return resourceLoadState == LoaderState::FINISHED; }
  // ASYNC: the request's progress (0 without one); SYNC and finished: 1; otherwise 0.
  float LoadProgress() const;

 private:
  // Listeners of the request in flight. Shared with the request's completion, which finishes
  // the loader only while `owner` still points at it (Clear and the destructor detach it).
  struct Pending {
    ResourcesLoader* owner = nullptr;
    std::vector<OnAssetObject<alder::Object>> listeners;
  };

  // Callback load by `resourceType` (null: untyped); `callback` applies its own type rule.
  void Attach(const alder::TypeInfo* resourceType, OnAssetObject<alder::Object> callback);
  void StartRequest(const alder::TypeInfo* resourceType);
  void DetachPending();
  static OnAssetObject<alder::Object> Filtered(const alder::TypeInfo* resourceType,
                                               OnAssetObject<alder::Object> callback);

  std::string resourcePath;
  alder::Ref<alder::Object> resouceObject;
  LoaderType loadType = LoaderType::NONE;
  LoaderState resourceLoadState = LoaderState::NONE;
  std::unique_ptr<alder::ResourceRequest> resourceLoadRequest;
  std::shared_ptr<Pending> pending;
};

}  // namespace CorvidFramework::Core
