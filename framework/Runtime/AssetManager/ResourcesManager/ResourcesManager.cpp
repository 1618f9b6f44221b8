/*
 * Keeps one loader per resource path in a map and turns each call into a lookup followed by a call
 * on that loader. Loading calls create the loader on first use; lookups and progress queries only
 * search, so asking about a path never registers it. An entry stays after success or failure and
 * answers later loads of its path, until an unload or Clear drops it or a folder load replaces it.
 */
#include "framework/Runtime/AssetManager/ResourcesManager/ResourcesManager.hpp"

#include <utility>

#include "engine/assets/resources.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/core/threads/main_thread.hpp"

ALDER_TYPE(CorvidFramework::Core::ResourcesManager, void, "CorvidFramework.Core.ResourcesManager");

namespace CorvidFramework::Core {

alder::Object* ResourcesManager::Load(std::string_view resourcePath,
                                      const alder::TypeInfo* resourceType) {
  return GetOrCreateLoader(resourcePath)->Load(resourceType);
}

alder::Object* ResourcesManager::Load(std::string_view resourcePath) {
  return GetOrCreateLoader(resourcePath)->Load();
}

void ResourcesManager::LoadAsync(std::string_view resourcePath, const alder::TypeInfo* resourceType,
                                 OnAssetObject<alder::Object> callback) {
  GetOrCreateLoader(resourcePath)->LoadAsync(resourceType, std::move(callback));
}

void ResourcesManager::LoadAsync(std::string_view resourcePath,
                                 OnAssetObject<alder::Object> callback) {
  GetOrCreateLoader(resourcePath)->LoadAsync(std::move(callback));
}

// The path is taken by value because the body may run after the caller's string is gone. The
// shared copy of the loader keeps it alive through the nested routine even when the path is
// unloaded meanwhile.
alder::Routine ResourcesManager::LoadAsyncCoroutine(std::string resourcePath,
                                                    const alder::TypeInfo* resourceType) {
  const std::shared_ptr<ResourcesLoader> loader = GetOrCreateLoader(resourcePath);
  co_yield loader->LoadAsyncCoroutine(resourceType);
}

alder::Object* ResourcesManager::GetResouceObject(std::string_view resourcePath,
                                                  const alder::TypeInfo* resourceType) const {
  const ResourcesLoader* loader = FindLoader(resourcePath);
  if (!loader || !loader->IsLoadFinished()) return nullptr;
  alder::Object* obj = loader->ResouceObject();
  if (!obj) return nullptr;
  // A finished loader's Load hands out its object without a type test, but this lookup checks:
  // with a texture held, asking for an audio clip gives null.
  if (resourceType && !resourceType->IsAssignableFrom(obj->GetType())) return nullptr;
  return obj;
}

void ResourcesManager::Unload(std::string_view resourcePath, bool unloadAllLoadedObjects) {
  if (!unloadAllLoadedObjects) return;
  const auto found = resourceLoaders.find(resourcePath);
  if (found == resourceLoaders.end()) return;
  // Off the map first: clearing hands the asset back to the store, which may call anything.
  const std::shared_ptr<ResourcesLoader> loader = std::move(found->second);
  resourceLoaders.erase(found);
  loader->Clear();
}

void ResourcesManager::Unload(ResourcesLoader* loader, bool unloadAllLoadedObjects) {
  ALDER_ASSERT_MAIN_THREAD();
  if (!loader || !unloadAllLoadedObjects) return;
  // The paths are copied first because each Unload erases an entry, which would invalidate the
  // iterator and the key in use. The loader may die with its last entry, so it is not touched
  // after that loop.
  std::vector<std::string> paths;
  for (const auto& [path, held] : resourceLoaders) {
    if (held.get() == loader) paths.push_back(path);
  }
  if (paths.empty()) {
    loader->Clear();
    return;
  }
  for (const std::string& path : paths) Unload(std::string_view(path), true);
}

void ResourcesManager::Unload(alder::Object* obj, bool unloadAllLoadedObjects) {
  if (!obj || !unloadAllLoadedObjects) return;
  std::vector<std::string> paths;
  for (const auto& [path, held] : resourceLoaders) {
    if (held->ResouceObject() == obj) paths.push_back(path);
  }
  if (paths.empty()) {
    alder::Resources::UnloadAsset(obj);
    return;
  }
  for (const std::string& path : paths) Unload(std::string_view(path), true);
}

std::vector<alder::Object*> ResourcesManager::LoadAll(std::string_view resourceDirectoryPath,
                                                      const alder::TypeInfo* systemTypeInstance) {
  std::vector<alder::Object*> objects =
      systemTypeInstance ? alder::Resources::LoadAll(resourceDirectoryPath, *systemTypeInstance)
                         : alder::Resources::LoadAll(resourceDirectoryPath);
  for (alder::Object* obj : objects) {
    if (!obj) continue;
    // Folder "UI" and an asset named "Icon" give the key "UI/Icon", the same one a direct load
    // uses. Of two assets with one name the later stays registered, though both are returned.
    std::string path = std::string(resourceDirectoryPath) + "/" + obj->name();
    auto loader = std::make_shared<ResourcesLoader>();
    loader->Init(path, obj);
    resourceLoaders.insert_or_assign(std::move(path), std::move(loader));
  }
  return objects;
}

float ResourcesManager::GetLoadProgress() const {
  if (resourceLoaders.empty()) return -1.0f;
  float sum = 0.0f;
  // Unstarted loaders count as 0: one finished blocking load, one request at 0.5 and one unstarted
  // loader give 1.5 / 3 = 0.5.
  for (const auto& entry : resourceLoaders) sum += entry.second->LoadProgress();
  return sum / static_cast<float>(resourceLoaders.size());
}

float ResourcesManager::GetLoadProgress(std::string_view resourcePath) const {
  const ResourcesLoader* loader = FindLoader(resourcePath);
  return loader ? loader->LoadProgress() : -1.0f;
}

bool ResourcesManager::IsLoadFinished() const {
  for (const auto& entry : resourceLoaders) {
    if (!entry.second->IsLoadFinished()) return false;
  }
  return true;
}

bool ResourcesManager::IsLoadFinished(std::string_view resourcePath) const {
  const ResourcesLoader* loader = FindLoader(resourcePath);
  return loader && loader->IsLoadFinished();
}

void ResourcesManager::Clear() {
  // The loop runs over a local map, so anything that registers a new loader during a Clear()
  // cannot disturb it, and that new loader survives.
  LoaderMap loaders = std::move(resourceLoaders);
  resourceLoaders.clear();
  for (const auto& entry : loaders) entry.second->Clear();
}

void ResourcesManager::OnTermination() {
  Clear();
  Destroy();
}

ResourcesLoader* ResourcesManager::FindLoader(std::string_view resourcePath) const {
  const auto found = resourceLoaders.find(resourcePath);
  return found == resourceLoaders.end() ? nullptr : found->second.get();
}

// The returned reference points into the map and holds only until that entry is erased or
// replaced; adding other paths does not move it. Copy the pointer to keep the loader longer.
const std::shared_ptr<ResourcesLoader>& ResourcesManager::GetOrCreateLoader(
    std::string_view resourcePath) {
  ALDER_ASSERT_MAIN_THREAD();
  auto found = resourceLoaders.find(resourcePath);
  if (found == resourceLoaders.end()) {
    auto loader = std::make_shared<ResourcesLoader>();
    loader->Init(std::string(resourcePath));
    found = resourceLoaders.emplace(std::string(resourcePath), std::move(loader)).first;
  }
  return found->second;
}

}  // namespace CorvidFramework::Core
