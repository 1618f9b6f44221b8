#pragma once
// Extension functions over animators:
//
//   const float blend = AnimatorExts::GetCrossFadeProgress(animator, 0);   // 1 when settled
//
// The receiver is a handle: a destroyed animator throws alder::NullReferenceException. Main
// thread only.
#include "engine/animation/animator.hpp"
#include "engine/core/object/ref.hpp"

namespace CorvidFramework {

class AnimatorExts {
 public:
  AnimatorExts() = delete;

  // 1 while the layer fades into no next state; during a transition, the fraction of the
  // current state's loop (its normalised time's remainder, which keeps the time's sign).
  static float GetCrossFadeProgress(const alder::Ref<alder::Animator>& animator, int layer);
};

}  // namespace CorvidFramework
