/*
 * Carries a tween through its life: hand-out, setters, steps, completion and reset. The running
 * state (times, delay, pause, duration, curve) sits in pool records that are looked up again at
 * each use, while the object keeps its id, its listeners and the rarely used members behind cold.
 * Setters that write only to the record have no effect before HandOut. Advance does the shared
 * work of a step, and since any listener may end or reuse the tween, the id read beforehand is
 * compared after each one. Reset clears only what the coldUse bits name, so whatever fills a cold
 * member must set its bit.
 */
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

#include <algorithm>
#include <utility>

#include "framework/Runtime/Tween/Tween.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"

namespace CorvidFramework::Core {

namespace {
// The test is made on the whole Ease value, before it is narrowed to the byte the record stores.
std::uint8_t CurveOf(Ease ease) noexcept {
  // As ChangeFloat: an ease without a curve moves linearly.
  return EasingFunctions::GetEasingFunction(ease) ? static_cast<std::uint8_t>(ease)
                                                  : TweenRecord::kLinearCurve;
}
}  // namespace

// Reset adds the same step again, so a new tween and a reset one both start with exactly one
// completion listener.
BaseTween::BaseTween() { onComplete.AddOwn(CompletionList::Own::CheckIfTweenIsComplete, *this); }

// Place() comes here only when its remembered position fails the check. A negative answer from the
// pool becomes kNoRecord, because positions are unsigned in this class.
std::uint32_t BaseTween::FindPlace() const noexcept {
  const std::ptrdiff_t at = TweenPool::PlaceOf(*this);
  return at < 0 ? kNoRecord : static_cast<std::uint32_t>(at);
}

void BaseTween::SetDuration(float value) noexcept {
  if (TweenRecord* record = Record()) record->duration = value;
}

// The cast spells out Core:: because the method hides the enum of the same name; in front of ::
// the lookup skips functions, so UpdateMode::Update still finds the enum.
Core::UpdateMode BaseTween::UpdateMode() const noexcept {
  const TweenRecord* record = Record();
  return record ? static_cast<Core::UpdateMode>(record->mode) : UpdateMode::Update;
}
float BaseTween::Delay() const noexcept {
  const TweenRecord* record = Record();
  return record ? record->delay : 0.0f;
}
float BaseTween::Duration() const noexcept {
  const TweenRecord* record = Record();
  return record ? record->duration : 0.0f;
}
float BaseTween::CurrentTime() const noexcept {
  const TweenTimes* times = Times();
  return times ? times->currentTime : 0.0f;
}
float BaseTween::TimeSinceStart() const noexcept {
  const TweenTimes* times = Times();
  return times ? times->timeSinceStart : 0.0f;
}
bool BaseTween::IsPause() const noexcept {
  const TweenRecord* record = Record();
  return record && record->Has(TweenRecord::kPause);
}

BaseTween* BaseTween::SetIsPause(bool value) {
  // Hooks run only on the change from paused to running, and before the flag is cleared, so they
  // still see a paused tween. Resuming a tween that is already running calls none of them.
  if (IsPause() && !value && (coldUse & kPauseReset)) cold->PauseReset.Invoke();
  // Read again: a restart hook may have started tweens.
  if (TweenRecord* record = Record()) record->Set(TweenRecord::kPause, value);
  return this;
}

// The whole completion list goes, the tween's own steps included, so marking complete and handing
// back must be added again if the replay needs them. The duration, the remaining delay,
// timeSinceStart and pending events stay as they are.
void BaseTween::ReplayReset() {
  onComplete.Clear();
  isComplete = false;
  if (TweenRecord* record = Record()) {
    record->Set(TweenRecord::kPause, false);
    Times()->currentTime = 0;
  }
}

// The curve is kept twice: the record's number falls back to linear here, while the object's value
// falls back when ChangeFloat looks it up.
BaseTween* BaseTween::SetEase(Core::Ease value) {
  ease = value;
  if (TweenRecord* record = Record()) record->curve = CurveOf(value);
  return this;
}
BaseTween* BaseTween::SetOnComplete(alder::Action<> action) {
  onComplete.Add(std::move(action));
  return this;
}
BaseTween* BaseTween::SetDelay(float t) {
  if (TweenRecord* record = Record()) record->SetDelay(t);
  return this;
}
BaseTween* BaseTween::SetOnUpdate(alder::Action<> action) {
  coldUse |= kOnUpdate;
  cold->onUpdate.Add(std::move(action));
  // The flag is read off the lists and not simply set: Advance enters RunStepListeners only while
  // it is on, and should not do so for two empty lists.
  if (TweenRecord* record = Record())
    record->Set(TweenRecord::kStepListeners, !cold->onUpdate.empty() || !cold->events.empty());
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
// The first listener lives in the record and later ones in moreValues, so of three added, one is
// in onValue and two are in cold. An empty action is refused because an empty onValue means the
// slot is free. Without a record the action is dropped.
BaseTween* BaseTween::SetOnUpdateFloat(alder::Action<float> action) {
  if (!action) return this;
  TweenRecord* record = Record();
  if (!record) return this;
  if (!record->onValue) {
    record->onValue = std::move(action);
  } else {
    coldUse |= kFloatRest;
    cold->moreValues.push_back(std::move(action));
    record->Set(TweenRecord::kMoreValues, true);
  }
  record->NoteValues();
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
    // owner holds just the latest value, but every owner recorded with the module is listed, so a
    // tween moved from one owner to another can be dropped from both.
    cold->listedOwners.emplace_back(value);
    module->ProcessConnection(this);
  }
  return this;
}

BaseTween* BaseTween::SetUpdateMode(Core::UpdateMode value) {
  if (TweenRecord* record = Record()) record->mode = static_cast<std::uint8_t>(value);
  return this;
}

void BaseTween::HandOut(int newId) {
  // Place() accepts a record only if its id equals the tween's, so the old record is detached
  // while the old id still stands, and the new one is attached after the new id is set.
  if (place != kNoRecord) TweenPool::Detach(*this);
  id = newId;
  TweenPool::Attach(*this);
}

void BaseTween::Reset() {
  // The running state goes with the hand-out; a reset tween reads as a fresh one.
  if (place != kNoRecord) TweenPool::Detach(*this);
  // Changing the id is also what stops a step under way: Same() then fails against the id the step
  // read before calling its listener.
  id = 0;
  ease = Ease::Linear;
  isComplete = false;
  handleBySequence = false;
  onComplete.Clear();
  // With only events and onUpdate used the mask is 1 + 2 = 3, and only those two lists are
  // cleared; a mask of 0 leaves cold untouched. recycle is not cleared, so the next life can be
  // handed back too.
  const std::uint16_t used = std::exchange(coldUse, std::uint16_t{0});
  if (used) {
    Cold& c = *cold;
    if (used & kOwners) {
      c.owner = nullptr;
      c.listedOwners.clear();
    }
    if (used & kOnUpdate) c.onUpdate.Clear();
    if (used & kFloatRest) c.moreValues.clear();
    if (used & kVector3) c.onUpdateVector3.Clear();
    if (used & kColor) c.onUpdateColor.Clear();
    if (used & kVector2) c.onUpdateVector2.Clear();
    if (used & kQuaternion) c.onUpdateQuaternion.Clear();
    if (used & kPauseReset) c.PauseReset.Clear();
    if (used & kEvents) c.events.clear();
  }
  onComplete.AddOwn(CompletionList::Own::CheckIfTweenIsComplete, *this);
}

// The time is compared with timeSinceStart, which stands still during the delay: an event at 1 on
// a tween delayed by 2 falls due 1 after the delay has ended.
BaseTween* BaseTween::SetEvent(alder::Action<> action, float t) {
  // Inserting after every event of an equal or earlier time keeps the list sorted and stable.
  coldUse |= kEvents;
  std::vector<TimeEvent>& events = cold->events;
  // With events at 1, 2 and 2, a new one at 1.5 goes to index 1 and a new one at 2 to index 3.
  // FireDueEvents looks only at the front, so it depends on this order.
  const auto at =
      std::upper_bound(events.begin(), events.end(), t,
                       [](float time, const TimeEvent& event) { return time < event.Time; });
  events.insert(at, TimeEvent{std::move(action), t});
  if (TweenRecord* record = Record()) record->Set(TweenRecord::kStepListeners, true);
  return this;
}

void BaseTween::HandBack() {
  // A sequence keeps the tweens it holds live until it ends; it hands them back itself.
  if (handleBySequence) return;
  if (recycle) recycle(this);
}

BaseTween::Step BaseTween::Advance(float deltaTime, float& fraction) {
  TweenRecord* record = Record();
  if (!record || record->Has(TweenRecord::kPause)) return Step::None;
  // The step that uses up the delay ends here as well, and its surplus is not carried over: a
  // delay of 0.1 and a step of 0.25 leave both times at their old values.
  if (record->delay > 0) {
    record->SetDelay(record->delay - deltaTime);
    return Step::None;
  }
  // This clock moves before the listeners and currentTime after them, so inside onUpdate
  // TimeSinceStart() includes the present step and CurrentTime() does not.
  Times()->timeSinceStart += deltaTime;
  if (record->Has(TweenRecord::kStepListeners)) {
    if (!RunStepListeners()) return Step::None;
    // A listener may have started tweens and so moved the records; the old pointer must not be
    // used past this point.
    record = Record();
    if (!record) return Step::None;
  }
  TweenTimes& times = *Times();
  times.currentTime += deltaTime;
  // Testing before dividing means a duration of 0 completes on its first counted step and is never
  // a divisor. With a duration of 2 and a time of 0.5 the fraction is 0.25.
  if (record->duration <= times.currentTime) return Step::Completing;
  fraction = times.currentTime / record->duration;
  return Step::Running;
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
  // Fired events have left the list, so once the last is gone and onUpdate is empty, later steps
  // skip this method.
  if (TweenRecord* record = Record())
    record->Set(TweenRecord::kStepListeners, !cold->onUpdate.empty() || !cold->events.empty());
  return true;
}

void BaseTween::FireDueEvents(int stepId) {
  // Every event now due fires in this step, so none is lost to the completion's reset.
  std::vector<TimeEvent>& events = cold->events;
  while (!events.empty()) {
    // The times are fetched anew each round, since the action just run may have moved the records.
    const TweenTimes* times = Times();
    if (!times || times->timeSinceStart < events.front().Time) return;
    // The event is moved out and erased before it runs, because the action may itself add events
    // or reset the tween, which would change the vector under a reference. An event it adds that
    // is already due fires in this same loop.
    const alder::Action<> action = std::move(events.front().Action);
    events.erase(events.begin());
    if (action) action();
    if (!Same(stepId)) return;
  }
}

// Reached when a callback is already listed or the four own slots are full; as a member callback
// the step runs after everything added before it.
void CompletionList::AddOwnAsCallback(Own step, BaseTween& tween) {
  switch (step) {
    case Own::CheckIfTweenIsComplete:
      _callbacks.Add(alder::Action<>(&tween, &BaseTween::CheckIfTweenIsComplete));
      return;
    case Own::MarkComplete:
      _callbacks.Add(alder::Action<>(&tween, &BaseTween::MarkComplete));
      return;
    case Own::HandBack:
      _callbacks.Add(alder::Action<>(&tween, &BaseTween::HandBack));
      return;
  }
}

void CompletionList::Invoke(BaseTween& tween) const {
  // Both parts are taken before anything runs: the hand-back resets the very list.
  const std::array<Own, kOwn> own = _own;
  const std::uint8_t ownCount = _ownCount;
  // The own steps run first. With HandBack among them, the callers' callbacks run after the
  // hand-back, when the tween may already be reset.
  _callbacks.InvokeAfter([&] {
    for (std::uint8_t i = 0; i < ownCount; ++i) {
      switch (own[i]) {
        case Own::CheckIfTweenIsComplete:
          tween.CheckIfTweenIsComplete();
          break;
        case Own::MarkComplete:
          tween.MarkComplete();
          break;
        case Own::HandBack:
          tween.HandBack();
          break;
      }
    }
  });
}

}  // namespace CorvidFramework::Core
