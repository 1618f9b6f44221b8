#pragma once
// Loading scenes by name. Where a scene's content comes from is a provider's business: a
// folder of scene files now, asset bundles once the content pipeline plugs in its own.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene/scene.hpp"

namespace alder {

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneProvider {
 public:
  virtual ~SceneProvider() = default;
  virtual bool HasScene(std::string_view name) const = 0;
  // Creates the scene's objects; they land in the active scene, which is the new one.
  virtual void BuildScene(std::string_view name) = 0;
};

// Reported by LoadSceneAsync; a routine can yield it.
class SceneLoadOperation {
 public:
  bool isDone() const noexcept { return _done; }
  float progress() const noexcept { return _done ? 1.0f : 0.0f; }
  bool keepWaiting() const noexcept { return !_done; }
  // Set by the scene manager once the scene is built.
  void MarkDone() noexcept { _done = true; }

 private:
  bool _done = false;
};

class SceneManager {
 public:
  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByName(std::string_view name);
  static int sceneCount();

  // Loads the scene at the start of the next frame. Single mode first destroys every object
  // that is not kept across loads. An unknown name is an error and changes nothing.
  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(
      std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

  // Providers are asked newest first.
  static void AddProvider(std::shared_ptr<SceneProvider> provider);
  static void RemoveProvider(const std::shared_ptr<SceneProvider>& provider);
  static void ClearProviders();

  static int AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> handler);
  static void RemoveSceneLoaded(int token);
  static int AddSceneUnloaded(std::function<void(Scene)> handler);
  static void RemoveSceneUnloaded(int token);
  static int AddActiveSceneChanged(std::function<void(Scene, Scene)> handler);
  static void RemoveActiveSceneChanged(int token);
  // Forgets handlers (engine reset).
  static void ResetHandlers();
};

}  // namespace alder
