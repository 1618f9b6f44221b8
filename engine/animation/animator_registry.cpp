#include "engine/animation/animator_registry.hpp"

#include <algorithm>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/loop/guard.hpp"
#include "engine/core/loop/time.hpp"

namespace alder::detail {

namespace {

struct Registry {
  std::vector<Ref<Animator>> animators;  // null slots: removed while the frame walked the list
  bool walking = false;
  bool hooked = false;
};

Registry& R() {
  static Registry registry;
  return registry;
}

void UpdateAll() {
  Registry& r = R();
  const float dt = Time::deltaTime();
  r.walking = true;
  // Animators enabled by an event or a callback of this walk wait for the next frame.
  const std::size_t count = r.animators.size();
  for (std::size_t i = 0; i < count; ++i) {
    Animator* animator = r.animators[i].get();
    if (animator && animator->isActiveAndEnabled())
      Guarded(animator, [&] { animator->Update(dt); });
  }
  r.walking = false;
  std::erase_if(r.animators, [](const Ref<Animator>& a) { return !a; });
}

}  // namespace

void AddAnimator(Animator& animator) {
  Registry& r = R();
  if (!r.hooked) {
    // Permanent: the animation area outlives engine resets, like the other engine areas.
    Engine::Instance().AddPermanentHook(FramePhase::PostUpdate, &UpdateAll);
    r.hooked = true;
  }
  r.animators.emplace_back(&animator);
}

void RemoveAnimator(Animator& animator) {
  Registry& r = R();
  const auto it = std::find_if(r.animators.begin(), r.animators.end(),
                               [&](const Ref<Animator>& a) { return a.get() == &animator; });
  if (it == r.animators.end()) return;
  if (r.walking)
    *it = nullptr;
  else
    r.animators.erase(it);
}

ALDER_REGISTER_RESET(reset_order::kHolders, [] { R().animators.clear(); });

}  // namespace alder::detail
