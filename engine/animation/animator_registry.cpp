#include "engine/animation/animator_registry.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/loop/guard.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/object/object.hpp"

namespace alder::detail {

namespace {

// The handles stay the truth; the raw pointers beside them spare the walk a handle test per
// animator while no object has ended since they were checked (ObjectLifetime::Deaths).
struct Registry {
  std::vector<Ref<Animator>> animators;  // null slots: removed while the frame walked the list
  std::vector<Animator*> raw;            // the same animators, null where the handle is
  std::uint64_t checkedAt = 0;           // Deaths() when `raw` was last matched to the handles
  bool walking = false;
  bool removed = false;  // a slot was nulled during the walk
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
  if (r.checkedAt != ObjectLifetime::Deaths()) {
    for (std::size_t i = 0; i < r.animators.size(); ++i) r.raw[i] = r.animators[i].get();
    r.checkedAt = ObjectLifetime::Deaths();
  }
  // Animators enabled by an event or a callback of this walk wait for the next frame.
  const std::size_t count = r.animators.size();
  for (std::size_t i = 0; i < count; ++i) {
    // An update may end objects: from then on this walk asks the handles.
    Animator* animator = r.checkedAt == ObjectLifetime::Deaths() ? r.raw[i] : r.animators[i].get();
    if (animator && animator->isActiveAndEnabled())
      Guarded(animator, [&] { animator->Update(dt); });
  }
  r.walking = false;
  // Nothing removed and nothing ended: every slot still holds its animator.
  if (!r.removed && r.checkedAt == ObjectLifetime::Deaths()) return;
  r.removed = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < r.animators.size(); ++i) {
    if (!r.animators[i]) continue;
    r.raw[kept] = r.raw[i];
    r.animators[kept++] = std::move(r.animators[i]);
  }
  r.animators.resize(kept);
  r.raw.resize(kept);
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
  r.raw.push_back(&animator);
}

void RemoveAnimator(Animator& animator) {
  Registry& r = R();
  const auto it = std::find_if(r.animators.begin(), r.animators.end(),
                               [&](const Ref<Animator>& a) { return a.get() == &animator; });
  if (it == r.animators.end()) return;
  const auto at = it - r.animators.begin();
  if (r.walking) {
    *it = nullptr;
    r.raw[at] = nullptr;
    r.removed = true;
  } else {
    r.animators.erase(it);
    r.raw.erase(r.raw.begin() + at);
  }
}

ALDER_REGISTER_RESET(reset_order::kHolders, [] {
  R().animators.clear();
  R().raw.clear();
  R().removed = false;
});

}  // namespace alder::detail
