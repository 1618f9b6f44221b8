/*
 * Reports how far an animator layer has come, from its current and next state.
 */
#include "framework/Runtime/Extensions/Alder/AnimatorExts.hpp"

#include <cmath>

#include "framework/Runtime/Extensions/Alder/SceneGraphListing.hpp"

namespace CorvidFramework {

float AnimatorExts::GetCrossFadeProgress(const alder::Ref<alder::Animator>& animator, int layer) {
  const alder::Animator& playing = detail::Alive(animator);
  // A name hash of 0 is taken as no next state.
  if (playing.GetNextAnimatorStateInfo(layer).shortNameHash() == 0) return 1.0f;
  // Drops whole loops: a time of 2.25 gives 0.25.
  return std::fmod(playing.GetCurrentAnimatorStateInfo(layer).normalizedTime(), 1.0f);
}

}  // namespace CorvidFramework
