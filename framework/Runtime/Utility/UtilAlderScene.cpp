// Util::Alder over the application, its scenes and the engine's destroys.
#include "engine/core/app/application.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene.hpp"
#include "engine/core/scene/scene_manager.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Util {

// Thin calls into the engine's application, scene manager and destroy functions, plus a test for
// path separators in a text. Scenes are looked up by name on each call, and nothing is cached
// between calls.
void Alder::Quit() { alder::Application::Quit(); }

alder::SceneObject* Alder::FindSceneSceneObject(std::string_view sceneName,
                                                const SceneObjectCondition& condition) {
  ALDER_ASSERT_MAIN_THREAD();
  const alder::Scene scene = alder::SceneManager::GetSceneByName(sceneName);
  for (alder::SceneObject* root : scene.GetRootGameObjects()) {
    // The condition is checked inside the loop, so an empty one throws only when the scene has a
    // root object; without roots the result is null.
    if (!condition) throw alder::NullReferenceException();
    // The first match ends the search, and the condition is not run on later roots.
    if (condition(root)) return root;
  }
  return nullptr;
}

bool Alder::IsSceneLoaded(std::string_view sceneName) {
  return alder::SceneManager::GetSceneByName(sceneName).isLoaded();
}

bool Alder::IsPath(std::string_view path) {
  return path.find('\\') != std::string_view::npos || path.find('/') != std::string_view::npos;
}

void Alder::DestroyObject(alder::Object* obj, float delay) { alder::Destroy(obj, delay); }

void Alder::DestroyObjectImmediate(alder::Object* obj) { alder::DestroyImmediate(obj); }

}  // namespace CorvidFramework::Util
