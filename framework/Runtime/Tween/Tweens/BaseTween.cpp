#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

#include <algorithm>
#include <utility>

#include "framework/Runtime/Tween/Tween.hpp"

namespace CorvidFramework::Core {

BaseTween::BaseTween() {
  onComplete.Add(alder::Action<>(this, &BaseTween::CheckIfTweenIsComplete));
}

BaseTween* BaseTween::SetIsPause(bool value) {
  if (isPause && !value) PauseReset.Invoke();
  isPause = value;
  return this;
}

void BaseTween::ReplayReset() {
  onComplete.Clear();
  isPause = false;
  isComplete = false;
  currentTime = 0;
}

BaseTween* BaseTween::SetEase(Core::Ease value) {
  ease = value;
  return this;
}
BaseTween* BaseTween::SetOnComplete(alder::Action<> action) {
  onComplete.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetDelay(float t) {
  delay = t;
  return this;
}
BaseTween* BaseTween::SetOnUpdate(alder::Action<> action) {
  onUpdate.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetOnUpdateVector2(alder::Action<alder::Vector2> action) {
  onUpdateVector2.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetOnUpdateVector3(alder::Action<alder::Vector3> action) {
  onUpdateVector3.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetOnUpdateColor(alder::Action<alder::Color> action) {
  onUpdateColor.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetOnUpdateFloat(alder::Action<float> action) {
  onUpdateFloat.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetOnUpdateQuaternion(alder::Action<alder::Quaternion> action) {
  onUpdateQuaternion.Add(std::move(action));
  return this;
}

BaseTween* BaseTween::SetOwner(alder::SceneObject* value) {
  if (!value) return this;
  owner = value;
  if (Tween* module = ModuleSingleton<Tween>::Instance()) {
    listedOwners.emplace_back(value);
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
  startTime = 0;
  duration = 0;
  currentTime = 0;
  timeSinceStart = 0;
  updateMode = UpdateMode::Update;
  ease = Ease::Linear;
  owner = nullptr;
  isPause = false;
  isComplete = false;
  handleBySequence = false;
  onComplete.Clear();
  onUpdate.Clear();
  onUpdateVector3.Clear();
  onUpdateFloat.Clear();
  onUpdateColor.Clear();
  onUpdateVector2.Clear();
  onUpdateQuaternion.Clear();
  PauseReset.Clear();
  events.clear();
  listedOwners.clear();
  onComplete.Add(alder::Action<>(this, &BaseTween::CheckIfTweenIsComplete));
}

BaseTween* BaseTween::SetEvent(alder::Action<> action, float t) {
  // Inserting after every event of an equal or earlier time keeps the list sorted and stable.
  const auto at =
      std::upper_bound(events.begin(), events.end(), t,
                       [](float time, const TimeEvent& event) { return time < event.Time; });
  events.insert(at, TimeEvent{std::move(action), t});
  return this;
}

void BaseTween::HandBack() {
  // A sequence keeps the tweens it holds live until it ends; it hands them back itself.
  if (handleBySequence) return;
  if (recycle) recycle(this);
}

void BaseTween::FireDueEvents(int stepId) {
  // Every event now due fires in this step, so none is lost to the completion's reset.
  while (!events.empty() && timeSinceStart >= events.front().Time) {
    const alder::Action<> action = std::move(events.front().Action);
    events.erase(events.begin());
    if (action) action();
    if (!Same(stepId)) return;
  }
}

void BaseTween::Complete(int stepId) {
  if (Same(stepId)) onComplete.Invoke();
}

}  // namespace CorvidFramework::Core
