#pragma once
// Moves a transform (the mover) to another transform (the target), following it: each step
// eases from the start point to where the target stands now, so the path bends towards a moving
// target and ends exactly on it. The new position is read back and reported to onUpdateVector3
// and then (x, y) to onUpdateVector2. A step that finds the mover or the target destroyed hands
// the tween back (Recycle) without completion listeners.
#include "engine/core/scene/transform.hpp"
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

namespace CorvidFramework::Core {

class MoveTween final : public BaseTween {
 public:
  MoveTween(alder::Transform* obj, alder::Transform* to, float duration, int id);
  // Takes the mover's current world position as the start point.
  void Init(alder::Transform* obj, alder::Transform* to, float duration);

  alder::Transform* Mover() const noexcept { return obj.get(); }
  alder::Transform* Target() const noexcept { return to.get(); }
  const alder::Vector3& InitialPos() const noexcept { return initialPos; }

  void Update(float deltaTime) override;
  void ReplayReset() override;
  void Reset() override;

 private:
  alder::Ref<alder::Transform> obj;
  alder::Ref<alder::Transform> to;
  alder::Vector3 initialPos;
};

}  // namespace CorvidFramework::Core
