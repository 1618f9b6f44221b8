#pragma once
// The program's start: after the framework's launcher has created the modules, loads the config
// tables and opens the title scene from the packaged content.
#include "engine/core/scene/actor_behaviour.hpp"

namespace Platformer {

class GameEntry : public alder::ActorBehaviour {
 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int _sceneLoadedToken = 0;
};

}  // namespace Platformer
