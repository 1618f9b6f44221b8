#pragma once
// The resources module: one ResourcesLoader per path of the engine's built-in resource store,
// kept until it is unloaded with the flag set or the module clears. Created by the asset
// module, which is its only caller; never ticked.
//
//   auto* resources = ResourcesManager::Instance();
//   resources->LoadAsync<alder::TextAsset>("Config/Start", [](alder::TextAsset* text) { ... });
//   alder::TextAsset* again = resources->GetResouceObject<alder::TextAsset>("Config/Start");
//
// A path the store cannot load gives null (blocking, callbacks, lookups); nothing is logged
// here, the asset module reports names that resolve nowhere. Callback rules are the loader's
// (ResourcesLoader.hpp): each callback runs exactly once. Main thread only.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Runtime/AssetManager/ResourcesManager/ResourcesLoader.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace CorvidFramework::Core {

class ResourcesManager final : public ModuleSingleton<ResourcesManager>, public IModule {
 public:
  template <class T>
  using OnAssetObject = ResourcesLoader::OnAssetObject<T>;

  ResourcesManager() = default;

  template <class T>
  T* Load(std::string_view resourcePath) {
    return GetOrCreateLoader(resourcePath)->Load<T>();
  }
  alder::Object* Load(std::string_view resourcePath, const alder::TypeInfo* resourceType);
  alder::Object* Load(std::string_view resourcePath);

  template <class T>
  void LoadAsync(std::string_view resourcePath, OnAssetObject<T> callback) {
    GetOrCreateLoader(resourcePath)->LoadAsync<T>(std::move(callback));
  }
  void LoadAsync(std::string_view resourcePath, const alder::TypeInfo* resourceType,
                 OnAssetObject<alder::Object> callback);
  void LoadAsync(std::string_view resourcePath, OnAssetObject<alder::Object> callback);

  // Takes or creates the path's loader when first run and runs the loader's routine nested.
  template <class T>
  alder::Routine LoadAsyncCoroutine(std::string resourcePath) {
    return LoadAsyncCoroutine(std::move(resourcePath), &alder::TypeRegistry::Get<T>());
  }
  alder::Routine LoadAsyncCoroutine(std::string resourcePath,
                                    const alder::TypeInfo* resourceType = nullptr);

  // The loaded object of a finished loader when it is of the type (any type when null); null
  // otherwise. Loads nothing.
  template <class T>
  T* GetResouceObject(std::string_view resourcePath) const {
    return dynamic_cast<T*>(GetResouceObject(resourcePath, &alder::TypeRegistry::Get<T>()));
  }
  alder::Object* GetResouceObject(std::string_view resourcePath,
                                  const alder::TypeInfo* resourceType = nullptr) const;

  // Only with the flag: the loader is cleared (its asset handed back to the store) and dropped.
  void Unload(std::string_view resourcePath, bool unloadAllLoadedObjects = true);
  void Unload(ResourcesLoader* loader, bool unloadAllLoadedObjects = true);
  // Every path holding the object; an object no loader holds goes straight back to the store.
  void Unload(alder::Object* obj, bool unloadAllLoadedObjects = true);

  // Every asset directly in the folder (of the type when given), each registered as finished
  // under folder + "/" + its name, replacing the loader held there. Empty when the store gives
  // nothing.
  std::vector<alder::Object*> LoadAll(std::string_view resourceDirectoryPath,
                                      const alder::TypeInfo* systemTypeInstance = nullptr);

  // -1 without loaders, else the mean of every loader's progress.
  float GetLoadProgress() const;
  // -1 when the path has no loader.
  float GetLoadProgress(std::string_view resourcePath) const;
  // True without loaders.
  bool IsLoadFinished() const;
  bool IsLoadFinished(std::string_view resourcePath) const;

  // Clear() on every loader, then the map is emptied.
  void Clear();

  void OnInit(const std::any&) override {}
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override;

 private:
  // Shared so that a routine keeps its loader alive when the loader is dropped mid-way.
  using LoaderMap = std::map<std::string, std::shared_ptr<ResourcesLoader>, std::less<>>;

  ResourcesLoader* FindLoader(std::string_view resourcePath) const;
  const std::shared_ptr<ResourcesLoader>& GetOrCreateLoader(std::string_view resourcePath);

  LoaderMap resourceLoaders;
};

}  // namespace CorvidFramework::Core
