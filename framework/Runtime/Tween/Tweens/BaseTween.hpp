#pragma once
// The base of every tween: time bookkeeping, delay, pause, listener lists, timed events, owner
// and the two resets. Setters chain (each returns the tween).
//
//   tween->SetEase(Ease::EaseOutQuad)->SetDelay(0.5f)->SetOnComplete(alder::Action<>(this,
//   &Hud::Done));
//
// A step (Update, called by the tween module) does nothing while paused; while a delay is left
// it only counts the delay down; otherwise it fires every timed event now due (earliest first),
// runs onUpdate, advances and reports the eased value, and on the step that reaches the duration
// reports the end value and runs the completion listeners. A listener may cancel, reset or hand
// out again the very tween it listens to: the step then stops at once, so a reused object is
// never stepped on under its old life. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Tween/Tweens/CompletionList.hpp"
#include "framework/Runtime/Tween/Tweens/Ease.hpp"
#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"
#include "framework/Runtime/Tween/Tweens/IRecyclable.hpp"
#include "framework/Runtime/Tween/Tweens/ListenerList.hpp"
#include "framework/Runtime/Tween/Tweens/TimeEvent.hpp"
#include "framework/Runtime/Tween/Tweens/TweenRecord.hpp"
#include "framework/Runtime/Tween/Tweens/UpdateMode.hpp"

namespace CorvidFramework::Core {

class BaseTween : public IRecyclable<BaseTween> {
 public:
  BaseTween();
  ~BaseTween() override = default;
  BaseTween(const BaseTween&) = delete;
  BaseTween& operator=(const BaseTween&) = delete;

  int ID() const noexcept { return id; }
  alder::SceneObject* Owner() const noexcept { return cold->owner.get(); }
  Core::UpdateMode UpdateMode() const noexcept;
  bool IsComplete() const noexcept { return isComplete; }
  // The most common kind, which the tween module steps without a virtual call.
  bool IsValueTween() const noexcept { return isValueTween; }
  void set_IsComplete(bool value) noexcept { isComplete = value; }
  bool HandleBySequence() const noexcept { return handleBySequence; }
  void set_HandleBySequence(bool value) noexcept { handleBySequence = value; }
  const alder::Action<BaseTween*>& Recycle() const override { return recycle; }
  void set_Recycle(alder::Action<BaseTween*> value) override { recycle = std::move(value); }

  // What callers and tests may read (a tween not handed out reads as reset).
  float Delay() const noexcept;
  float Duration() const noexcept;
  float CurrentTime() const noexcept;
  float TimeSinceStart() const noexcept;
  bool IsPause() const noexcept;
  Core::Ease GetEase() const noexcept { return ease; }
  std::size_t PendingEventCount() const noexcept { return cold->events.size(); }
  std::size_t CompleteListenerCount() const noexcept { return onComplete.size(); }

  virtual void Update(float deltaTime) = 0;
  virtual BaseTween* SetIsPause(bool value);
  virtual void ReplayReset();
  virtual BaseTween* SetEase(Core::Ease value);
  virtual BaseTween* SetOnComplete(alder::Action<> action);
  virtual BaseTween* SetDelay(float t);
  virtual BaseTween* SetOnUpdate(alder::Action<> action);
  virtual BaseTween* SetOnUpdateVector2(alder::Action<alder::Vector2> action);
  virtual BaseTween* SetOnUpdateVector3(alder::Action<alder::Vector3> action);
  virtual BaseTween* SetOnUpdateColor(alder::Action<alder::Color> action);
  virtual BaseTween* SetOnUpdateFloat(alder::Action<float> action);
  virtual BaseTween* SetOnUpdateQuaternion(alder::Action<alder::Quaternion> action);
  // Records the tween under `owner` with the tween module (nothing without a module, and
  // nothing for a null owner, which the owner map cannot hold).
  virtual BaseTween* SetOwner(alder::SceneObject* value);
  virtual BaseTween* SetUpdateMode(Core::UpdateMode value);
  virtual void Reset();

  // Events are kept in time order; equal times keep the order they were added in.
  BaseTween* SetEvent(alder::Action<> action, float t);
  // The built-in first completion listener; it does nothing.
  void CheckIfTweenIsComplete() {}
  // One of the tween's own completion steps, as a listener (the tween module's and a sequence's).
  void AddCompletionStep(CompletionList::Own step) { onComplete.AddOwn(step, *this); }

  // Restart hooks, run when a paused tween is resumed (the factories of scale and point moves).
  void AddPauseReset(alder::Action<> hook) {
    coldUse |= kPauseReset;
    cold->PauseReset.Add(std::move(hook));
  }

  // The pool's side: a hand-out gives the tween its id and a fresh running state (not paused,
  // no delay, no time passed, the Update mode, a linear curve) at the end of the active list.
  void HandOut(int newId);
  // The owners the tween has been recorded under, for the module to drop its id from.
  const std::vector<alder::Ref<alder::SceneObject>>& ListedOwners() const noexcept {
    return cold->listedOwners;
  }
  // Whether it may have been recorded under an owner since its hand-out (else ListedOwners()
  // is empty, and a hand-back need not read it).
  bool MayHaveOwners() const noexcept { return (coldUse & kOwners) != 0; }

  // The two listeners every module-made tween gets (Tween::ProcessTween).
  void MarkComplete() noexcept { isComplete = true; }
  void HandBack();

 protected:
  friend class TweenPool;
  friend class CompletionList;

  // This hand-out's running state, or null when the tween is not handed out. Valid until the
  // next listener runs (a tween started meanwhile may move the records).
  TweenRecord* Record() const noexcept {
    const std::uint32_t at = Place();
    return at == kNoRecord ? nullptr : &(*TweenRecords::all)[at];
  }
  TweenTimes* Times() const noexcept {
    const std::uint32_t at = Place();
    return at == kNoRecord ? nullptr : &(*TweenRecords::times)[at];
  }
  // Where the record is, or kNoRecord.
  std::uint32_t Place() const noexcept {
    if (std::vector<TweenRecord>* all = TweenRecords::all; all && place < all->size()) {
      const TweenRecord& record = (*all)[place];
      if (record.tween == this && record.id == id) return place;
    }
    return place == kNoRecord ? kNoRecord : FindPlace();
  }
  // Place() after a closing of gaps has moved the record.
  std::uint32_t FindPlace() const noexcept;
  // For the kinds' Init.
  void SetDuration(float value) noexcept;

  enum class Step { None, Running, Completing };
  // The shared part of a step: pause, delay, events, onUpdate, time. `fraction` is set for a
  // running step. None also when a listener ended or reused the tween meanwhile.
  Step Advance(float deltaTime, float& fraction);
  // One step of a tween that reports a value: the end value on the completing step (then the
  // completion), `valueAt(fraction)` on a running one.
  template <class Listeners, class Value, class ValueAt>
  void StepReporting(float deltaTime, Listeners& listeners, const Value& end, ValueAt valueAt) {
    float fraction = 0;
    const int stepId = id;
    switch (Advance(deltaTime, fraction)) {
      case Step::None:
        return;
      case Step::Completing:
        listeners.Invoke(end);
        Complete(stepId);
        return;
      case Step::Running:
        listeners.Invoke(valueAt(fraction));
        return;
    }
  }
  // The onUpdateFloat listeners with `value`, `record` being this tween's.
  void ReportFloat(const TweenRecord& record, float value) const {
    const alder::Action<float>& first = record.onValue;
    if (!first) return;
    // A lone member callback has read its object and method before its call begins, so it
    // runs from the record itself; anything else runs from a copy (ListenerList's rule).
    if (!record.Has(TweenRecord::kMoreValues) && first.Target()) {
      first(value);
      return;
    }
    ListenerList<float>::InvokeCopyOf(first, cold->moreValues, value);
  }
  // The events now due, then onUpdate; false when a listener ended or reused the tween.
  bool RunStepListeners();
  void FireDueEvents(int stepId);
  // Runs the completion listeners unless the tween was ended or reused since `stepId` was read.
  void Complete(int stepId) {
    if (Same(stepId)) onComplete.Invoke(*this);
  }
  bool Same(int stepId) const noexcept { return id == stepId; }

  // What a completion reads comes first: the id, the flags, the completion listeners and the
  // hand-back. The running state is in the pool's records; what only some tweens use lies
  // behind `cold`.
  int id = 0;
  // Where this hand-out's record was last seen (checked against the id before it is used);
  // kNoRecord once the record is gone.
  static constexpr std::uint32_t kNoRecord = 0xffffffffu;
  mutable std::uint32_t place = kNoRecord;
  bool isComplete = false;
  bool handleBySequence = false;
  bool isValueTween = false;
  // Which of the rare members below may have been filled since the last reset: a reset and a
  // hand-back read only those (each is otherwise a cache line fetched for nothing).
  enum ColdUse : std::uint16_t {
    kEvents = 1,
    kOnUpdate = 2,
    kVector3 = 4,
    kVector2 = 8,
    kColor = 16,
    kQuaternion = 32,
    kPauseReset = 64,
    kOwners = 128,
    kFloatRest = 256,
  };
  std::uint16_t coldUse = 0;
  Core::Ease ease = Ease::Linear;
  CompletionList onComplete;
  alder::Action<BaseTween*> recycle;

  struct Cold {
    alder::Ref<alder::SceneObject> owner;
    std::vector<alder::Ref<alder::SceneObject>> listedOwners;
    std::vector<TimeEvent> events;
    ListenerList<> onUpdate;
    ListenerList<> PauseReset;
    // onUpdateFloat after the record's first.
    std::vector<alder::Action<float>> moreValues;
    ListenerList<alder::Vector3> onUpdateVector3;
    ListenerList<alder::Vector2> onUpdateVector2;
    ListenerList<alder::Color> onUpdateColor;
    ListenerList<alder::Quaternion> onUpdateQuaternion;
  };
  // Made with the object, which lives as long as the process (no step allocates it).
  const std::unique_ptr<Cold> cold = std::make_unique<Cold>();
};

}  // namespace CorvidFramework::Core
