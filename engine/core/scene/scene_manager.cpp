/*
 * Turns scene requests by name into work that runs before a frame, and tells registered handlers
 * about it. Request checks the name and queues Load; Load asks for the provider again, unloads the
 * present scenes in Single mode, adds and activates the new one, lets the provider fill it, and
 * then reports. Providers and handlers share one static State, while the scenes themselves live in
 * the engine's world. Both sets are emptied by registered reset functions.
 */
#include "engine/core/scene/scene_manager.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/loop/guard.hpp"
#include "engine/core/scene/world.hpp"

namespace alder {

namespace {
template <class Fn>
struct HandlerList {
  std::vector<std::pair<int, std::function<Fn>>> entries;
  int next = 1;
  // Returns the token that Remove needs. Tokens count up from 1 and aren't reused after a removal,
  // so an old token can't remove a newer handler.
  int Add(std::function<Fn> f) {
    entries.emplace_back(next, std::move(f));
    return next++;
  }
  void Remove(int token) {
    std::erase_if(entries, [&](auto& e) { return e.first == token; });
  }
  template <class... A>
  void Call(A&&... args) {
    auto snapshot = entries;  // a handler may add or remove handlers
    // The arguments go to each handler as lvalues rather than being forwarded, since a moved-from
    // value could otherwise reach the second handler. Through the snapshot, a handler removed
    // during the call still runs this time, and one added waits for the next call.
    for (auto& e : snapshot) Guarded(nullptr, [&] { e.second(args...); });
  }
};

struct State {
  std::vector<std::shared_ptr<SceneProvider>> providers;
  HandlerList<void(Scene, LoadSceneMode)> loaded;
  HandlerList<void(Scene)> unloaded;
  HandlerList<void(Scene, Scene)> activeChanged;
};
State& S() {
  static State state;
  return state;
}
World& TheWorld() { return Engine::Instance().world(); }

SceneProvider* ProviderFor(std::string_view name) {
  auto& providers = S().providers;
  // Backwards, so that the newest provider having the scene wins.
  for (auto it = providers.rbegin(); it != providers.rend(); ++it)
    if ((*it)->HasScene(name)) return it->get();
  return nullptr;
}

void Load(const std::string& name, LoadSceneMode mode,
          const std::shared_ptr<SceneLoadOperation>& op) {
  // Looked up anew: between the request and this call providers may have been removed, or a newer
  // one added that now wins.
  SceneProvider* provider = ProviderFor(name);
  if (!provider) {
    Debug::LogError("Scene '" + name +
                    "' couldn't be loaded: its provider was removed before the load ran.");
    return;
  }
  World& world = TheWorld();
  const Scene previous{world.activeSceneHandle()};
  if (mode == LoadSceneMode::Single) {
    // Copy: unloading changes the list.
    std::vector<int> handles;
    for (auto& s : world.scenes()) handles.push_back(s.handle);
    for (int handle : handles) {
      world.UnloadScene(handle);
      S().unloaded.Call(Scene{handle});
    }
  }
  const SceneRecord& record = world.AddScene(name, -1);
  const Scene scene{record.handle};
  // Must precede BuildScene: with the old scene still active, the provider's objects would land
  // there.
  world.SetActiveScene(scene.handle);
  provider->BuildScene(name);
  // Done before the handlers run, so one that looks at the operation finds it finished.
  if (op) op->MarkDone();
  S().loaded.Call(scene, mode);
  if (!(previous == scene)) S().activeChanged.Call(previous, scene);
}

bool Request(std::string_view name, LoadSceneMode mode, std::shared_ptr<SceneLoadOperation> op) {
  SceneProvider* provider = ProviderFor(name);
  if (!provider) {
    Debug::LogError("Scene '" + std::string(name) +
                    "' couldn't be loaded because it has not been added to the build settings or "
                    "the AssetBundle "
                    "has not been loaded.");
    return false;
  }
  // The name is copied into a string since the caller's view may be gone by the time the queued
  // call runs.
  Engine::Instance().RequestBeforeFrame(
      [name = std::string(name), mode, op] { Load(name, mode, op); });
  return true;
}
}  // namespace

Scene SceneManager::GetActiveScene() { return Scene{TheWorld().activeSceneHandle()}; }

bool SceneManager::SetActiveScene(Scene scene) {
  if (!TheWorld().FindScene(scene.handle)) return false;
  const Scene previous = GetActiveScene();
  TheWorld().SetActiveScene(scene.handle);
  // Choosing the scene that is already active succeeds without calling the handlers.
  if (!(previous == scene)) S().activeChanged.Call(previous, scene);
  return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
  for (auto& s : TheWorld().scenes())
    if (s.name == name) return Scene{s.handle};
  return Scene{0};
}

int SceneManager::sceneCount() { return static_cast<int>(TheWorld().scenes().size()); }

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  Request(name, mode, nullptr);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                                 LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>();
  // An unknown name yields null, not an operation that never finishes.
  if (!Request(name, mode, op)) return nullptr;
  return op;
}

void SceneManager::AddProvider(std::shared_ptr<SceneProvider> provider) {
  if (provider) S().providers.push_back(std::move(provider));
}
void SceneManager::RemoveProvider(const std::shared_ptr<SceneProvider>& provider) {
  std::erase(S().providers, provider);
}
void SceneManager::ClearProviders() { S().providers.clear(); }
ALDER_REGISTER_RESET(reset_order::kWorld + 1, &SceneManager::ClearProviders);

int SceneManager::AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> h) {
  return S().loaded.Add(std::move(h));
}
void SceneManager::RemoveSceneLoaded(int token) { S().loaded.Remove(token); }
int SceneManager::AddSceneUnloaded(std::function<void(Scene)> h) {
  return S().unloaded.Add(std::move(h));
}
void SceneManager::RemoveSceneUnloaded(int token) { S().unloaded.Remove(token); }
int SceneManager::AddActiveSceneChanged(std::function<void(Scene, Scene)> h) {
  return S().activeChanged.Add(std::move(h));
}
void SceneManager::RemoveActiveSceneChanged(int token) { S().activeChanged.Remove(token); }
void SceneManager::ResetHandlers() {
  S().loaded.entries.clear();
  S().unloaded.entries.clear();
  S().activeChanged.entries.clear();
}
// Once the world is gone: the handlers stay callable while its objects are destroyed.
ALDER_REGISTER_RESET(reset_order::kWorld + 1, &SceneManager::ResetHandlers);

}  // namespace alder
