#pragma once
// Where the positional effects get their emitters: a clone of the "AudioEffect3D" template for
// each sound, handed back after a delay of the pool's clock (scaled game time).
//
// While the scene-object pool module is registered the emitters are its clones: spawned with
// the template alone, despawned after the delay by its countdown, so a burst of effects reuses
// the same few objects (past the pool's capacity it makes more and destroys them when their
// time is up). Without the module the template is cloned and the clone destroyed when its time
// is up, which sounds the same and only costs the clone. SetSource replaces both (tests watch
// the emitters through it). Main thread only.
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
