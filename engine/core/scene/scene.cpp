/*
 * Answers questions about a scene handle by looking its record up in the engine's world on each
 * call. Scene caches nothing, so a handle without a record gives defaults: not valid, not loaded,
 * an empty name and build index -1.
 */
#include "engine/core/scene/scene.hpp"

#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scene/world.hpp"

namespace alder {

namespace {
const SceneRecord* Record(int handle) {
  if (handle == kKeptAcrossLoadsSceneHandle) {
    static const SceneRecord kept{kKeptAcrossLoadsSceneHandle, "DontDestroyOnLoad", -1, true};
    return &kept;
  }
  return Engine::Instance().world().FindScene(handle);
}
}  // namespace

bool Scene::IsValid() const { return Record(handle) != nullptr; }
bool Scene::isLoaded() const { return Record(handle) && Record(handle)->loaded; }
const std::string& Scene::name() const {
  // Static, because name() returns a reference, which must not point to a local that is gone after
  // the call.
  static const std::string none;
  const SceneRecord* r = Record(handle);
  return r ? r->name : none;
}
int Scene::buildIndex() const {
  const SceneRecord* r = Record(handle);
  return r ? r->buildIndex : -1;
}

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
  std::vector<SceneObject*> roots;
  for (auto& o : Engine::Instance().world().objects())
    if (!o->transform()->parent() && o->scene().handle == handle) roots.push_back(o.get());
  return roots;
}

int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

}  // namespace alder
