#pragma once
// Where the positional effects get their emitters: a clone of the "AudioEffect3D" template for
// each sound, handed back after a delay of the pool's clock (scaled game time).
//
// The audio module takes its emitters from the scene-object pool module when one is set
// through SetSource; without one it falls back to cloning the template and destroying the
// clone when its time is up, which sounds the same and only costs the clone. Main thread only.
#include <functional>

#include "engine/core/scene/scene_object.hpp"

namespace CorvidFramework::Core {

class AudioEffectEmitters {
 public:
  // Spawn: a clone of the template (active); Despawn: hand it back after `delay` seconds.
  struct Source {
    std::function<alder::SceneObject*(alder::SceneObject& templateObject)> Spawn;
    std::function<void(alder::SceneObject& clone, float delay)> Despawn;
  };
  static void SetSource(Source source);
  static alder::SceneObject* Spawn(alder::SceneObject& templateObject);
  static void Despawn(alder::SceneObject& clone, float delay);
  static void ResetForTests();
};

}  // namespace CorvidFramework::Core
