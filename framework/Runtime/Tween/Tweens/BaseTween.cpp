#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

#include <algorithm>
#include <utility>

#include "framework/Runtime/Tween/Tween.hpp"

namespace CorvidFramework::Core {

BaseTween::BaseTween() {
  cold->onComplete.Add(alder::Action<>(this, &BaseTween::CheckIfTweenIsComplete));
}

BaseTween* BaseTween::SetIsPause(bool value) {
  if (isPause && !value && (coldUse & kPauseReset)) cold->PauseReset.Invoke();
  isPause = value;
  return this;
}

void BaseTween::ReplayReset() {
  cold->onComplete.Clear();
  isPause = false;
  isComplete = false;
  currentTime = 0;
}

BaseTween* BaseTween::SetEase(Core::Ease value) {
  ease = value;
  curve = EasingFunctions::GetEasingFunction(value);
  if (!curve) curve = &EasingFunctions::Linear;  // as ChangeFloat moves without a curve
  return this;
}
BaseTween* BaseTween::SetOnComplete(alder::Action<> action) {
  cold->onComplete.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetDelay(float t) {
  delay = t;
  return this;
}
BaseTween* BaseTween::SetOnUpdate(alder::Action<> action) {
  coldUse |= kOnUpdate;
  cold->onUpdate.Add(std::move(action));
  hasStepListeners = !cold->onUpdate.empty() || !cold->events.empty();
  return this;
}
BaseTween* BaseTween::SetOnUpdateVector2(alder::Action<alder::Vector2> action) {
  coldUse |= kVector2;
  cold->onUpdateVector2.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetOnUpdateVector3(alder::Action<alder::Vector3> action) {
  coldUse |= kVector3;
  cold->onUpdateVector3.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetOnUpdateColor(alder::Action<alder::Color> action) {
  coldUse |= kColor;
  cold->onUpdateColor.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetOnUpdateFloat(alder::Action<float> action) {
  onUpdateFloat.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetOnUpdateQuaternion(alder::Action<alder::Quaternion> action) {
  coldUse |= kQuaternion;
  cold->onUpdateQuaternion.Add(std::move(action));
  return this;
}

BaseTween* BaseTween::SetOwner(alder::SceneObject* value) {
  if (!value) return this;
  coldUse |= kOwners;
  cold->owner = value;
  if (Tween* module = ModuleSingleton<Tween>::Instance()) {
    cold->listedOwners.emplace_back(value);
    module->ProcessConnection(this);
  }
  return this;
}

BaseTween* BaseTween::SetUpdateMode(Core::UpdateMode value) {
  updateMode = value;
  return this;
}

void BaseTween::Reset() {
  id = 0;
  delay = 0;
  duration = 0;
  currentTime = 0;
  timeSinceStart = 0;
  updateMode = UpdateMode::Update;
  ease = Ease::Linear;
  curve = &EasingFunctions::Linear;
  isPause = false;
  isComplete = false;
  handleBySequence = false;
  hasStepListeners = false;
  onUpdateFloat.Clear();
  Cold& c = *cold;
  c.startTime = 0;
  c.onComplete.Clear();
  const std::uint8_t used = std::exchange(coldUse, std::uint8_t{0});
  if (used & kOwners) {
    c.owner = nullptr;
    c.listedOwners.clear();
  }
  if (used & kOnUpdate) c.onUpdate.Clear();
  if (used & kVector3) c.onUpdateVector3.Clear();
  if (used & kColor) c.onUpdateColor.Clear();
  if (used & kVector2) c.onUpdateVector2.Clear();
  if (used & kQuaternion) c.onUpdateQuaternion.Clear();
  if (used & kPauseReset) c.PauseReset.Clear();
  if (used & kEvents) c.events.clear();
  c.onComplete.Add(alder::Action<>(this, &BaseTween::CheckIfTweenIsComplete));
}

BaseTween* BaseTween::SetEvent(alder::Action<> action, float t) {
  // Inserting after every event of an equal or earlier time keeps the list sorted and stable.
  coldUse |= kEvents;
  std::vector<TimeEvent>& events = cold->events;
  const auto at =
      std::upper_bound(events.begin(), events.end(), t,
                       [](float time, const TimeEvent& event) { return time < event.Time; });
  events.insert(at, TimeEvent{std::move(action), t});
  hasStepListeners = true;
  return this;
}

void BaseTween::HandBack() {
  // A sequence keeps the tweens it holds live until it ends; it hands them back itself.
  if (handleBySequence) return;
  if (cold->recycle) cold->recycle(this);
}

bool BaseTween::RunStepListeners() {
  const int stepId = id;
  if (!cold->events.empty()) {
    FireDueEvents(stepId);
    if (!Same(stepId)) return false;
  }
  if (!cold->onUpdate.empty()) {
    cold->onUpdate.Invoke();
    if (!Same(stepId)) return false;
  }
  hasStepListeners = !cold->onUpdate.empty() || !cold->events.empty();
  return true;
}

void BaseTween::FireDueEvents(int stepId) {
  // Every event now due fires in this step, so none is lost to the completion's reset.
  std::vector<TimeEvent>& events = cold->events;
  while (!events.empty() && timeSinceStart >= events.front().Time) {
    const alder::Action<> action = std::move(events.front().Action);
    events.erase(events.begin());
    if (action) action();
    if (!Same(stepId)) return;
  }
}

void BaseTween::Complete(int stepId) {
  if (Same(stepId)) cold->onComplete.Invoke();
}

}  // namespace CorvidFramework::Core
