#pragma once
// The animators the frame updates: every enabled animator of an active object, in the order
// they were enabled, each once per frame in FramePhase::PostUpdate.
namespace alder {
class Animator;
namespace detail {
void AddAnimator(Animator& animator);
void RemoveAnimator(Animator& animator);
}  // namespace detail
}  // namespace alder
