#pragma once
// A loaded scene: a named set of root objects. Scene values are cheap handles.
#include <string>
#include <vector>

namespace alder {

class SceneObject;

struct Scene {
  int handle = 0;

  bool IsValid() const;
  bool isLoaded() const;
  const std::string& name() const;
  int buildIndex() const;
  int rootCount() const;
  std::vector<SceneObject*> GetRootGameObjects() const;
  bool operator==(const Scene& other) const noexcept { return handle == other.handle; }
};

// Objects kept across scene loads live in this scene.
inline constexpr int kKeptAcrossLoadsSceneHandle = -1;
// Templates belong to no loaded scene.
inline constexpr int kTemplateSceneHandle = -2;

}  // namespace alder
