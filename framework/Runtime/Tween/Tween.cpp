#include "framework/Runtime/Tween/Tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/loop/time.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Module/FixedUpdateRefreshAttribute.hpp"
#include "framework/Runtime/Module/LateUpdateRefreshAttribute.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"

ALDER_TYPE(CorvidFramework::Core::Tween, void, "CorvidFramework.Core.Tween",
           traits(CorvidFramework::Core::UpdateRefreshAttribute,
                  CorvidFramework::Core::LateUpdateRefreshAttribute,
                  CorvidFramework::Core::FixedUpdateRefreshAttribute),
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

namespace {
// The active list is in hand-out order, which is id order.
std::vector<BaseTween*>::iterator FirstAfter(std::vector<BaseTween*>& active, int id) {
  return std::upper_bound(active.begin(), active.end(), id,
                          [](int value, const BaseTween* t) { return value < t->ID(); });
}
}  // namespace

Tween::Tween() : tweens(&TweenPool::ActiveTweens()) { _current = this; }

Tween::~Tween() {
  if (_current == this) _current = nullptr;
}

void Tween::OnInit(const std::any&) {}

void Tween::OnUpdate() {
  OnUpdateAction.Invoke(alder::Time::deltaTime());
  Step(UpdateMode::Update);
}
void Tween::OnLateUpdate() { Step(UpdateMode::LateUpdate); }
void Tween::OnFixedUpdate() { Step(UpdateMode::FixedUpdate); }

void Tween::OnTermination() {
  Destroy();
  if (_current == this) _current = nullptr;
}

void Tween::Step(UpdateMode mode) {
  ALDER_ASSERT_MAIN_THREAD();
  const float deltaTime = alder::Time::deltaTime();
  // First the tweens live at the start of the tick, then, round by round, those started during
  // the previous round: each round lists the hand-outs newer than the last one listed, so no
  // tween is stepped twice in a tick or skipped, and listeners may change the list at will.
  int listedUpTo = TweenPool::Counter();
  _stepping.clear();
  for (BaseTween* tween : *tweens) _stepping.push_back({tween, tween->ID()});
  StepListed(mode, deltaTime);
  while (TweenPool::Counter() != listedUpTo) {
    const int after = listedUpTo;
    listedUpTo = TweenPool::Counter();
    _stepping.clear();
    for (auto at = FirstAfter(*tweens, after); at != tweens->end(); ++at)
      _stepping.push_back({*at, (*at)->ID()});
    StepListed(mode, deltaTime);
  }
}

void Tween::StepListed(UpdateMode mode, float deltaTime) {
  // By index: a listener reached from here never runs a tick, but the list is read afresh.
  const std::size_t count = _stepping.size();
  for (std::size_t i = 0; i < count && i < _stepping.size(); ++i) {
    // The tweens are scattered objects: ask for the ones a few steps ahead early.
    if (i + 4 < count) {
      const char* ahead = reinterpret_cast<const char*>(_stepping[i + 4].tween);
      for (int line = 0; line < 12; ++line) __builtin_prefetch(ahead + 64 * line);
    }
    const Listed listed = _stepping[i];
    // A tween handed back since it was listed (or handed out again) is not this hand-out.
    if (listed.tween->ID() != listed.id) continue;
    if (listed.tween->UpdateMode() == mode) listed.tween->Update(deltaTime);
  }
}

BaseTween* Tween::ProcessTween(BaseTween* tween) {
  tween->SetOnComplete(alder::Action<>(tween, &BaseTween::MarkComplete));
  tween->SetOnComplete(alder::Action<>(tween, &BaseTween::HandBack));
  return tween;
}

void Tween::ProcessConnection(BaseTween* tween) {
  if (!tween || !tween->Owner()) return;
  if (tweenConnections.size() >= _sweepAt) SweepDestroyedOwners();
  tweenConnections[alder::Ref<alder::SceneObject>(tween->Owner())].push_back(tween->ID());
}

void Tween::SweepDestroyedOwners() {
  std::erase_if(tweenConnections, [](const auto& entry) { return !entry.first; });
  // Amortised: the next sweep waits until the map has doubled again.
  _sweepAt = std::max<std::size_t>(16, tweenConnections.size() * 2);
}

void Tween::ForgetConnections(const BaseTween& tween) {
  for (const alder::Ref<alder::SceneObject>& owner : tween.ListedOwners()) {
    const auto entry = tweenConnections.find(owner);
    if (entry == tweenConnections.end()) continue;
    std::erase(entry->second, tween.ID());
    if (entry->second.empty() || !entry->first) tweenConnections.erase(entry);
  }
}

const std::vector<int>* Tween::ConnectionsOf(alder::SceneObject* owner) const {
  const auto entry = tweenConnections.find(alder::Ref<alder::SceneObject>(owner));
  return entry == tweenConnections.end() ? nullptr : &entry->second;
}

void Tween::CancelTween(int id) {
  if (id == 0) return;
  std::vector<BaseTween*>& active = *tweens;
  const auto at = FirstAfter(active, id - 1);
  if (at == active.end() || (*at)->ID() != id) return;
  BaseTween* tween = *at;
  if (tween->Recycle()) tween->Recycle()(tween);
}

void Tween::CancelTween(const TweenHandle& tween) {
  if (tween) CancelTween(tween.ID());
}

void Tween::CancelTween(alder::SceneObject* owner) {
  const auto entry = tweenConnections.find(alder::Ref<alder::SceneObject>(owner));
  if (entry == tweenConnections.end()) return;
  // Taken out first: each cancel drops its id from the entry being walked.
  const std::vector<int> ids = std::move(entry->second);
  tweenConnections.erase(entry);
  for (const int id : ids) CancelTween(id);
}

float Tween::CalculateColorDistance(alder::Color a, alder::Color b) {
  const float r = a.r - b.r;
  const float g = a.g - b.g;
  const float bl = a.b - b.b;
  return std::sqrt(r * r + g * g + bl * bl);
}

}  // namespace CorvidFramework::Core
