#pragma once
// The framework's own start-up component: binds itself as the module center's host, creates
// the modules in the launch order and forwards the engine's three ticks to the module center.
#include "engine/core/scene/actor_behaviour.hpp"

namespace CorvidFramework {

class GameLauncher : public alder::ActorBehaviour {
 public:
  // Left empty: an application starts its game from its own code.
  void StartGame() {}

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  bool IsBoundHost() const;
};

}  // namespace CorvidFramework
