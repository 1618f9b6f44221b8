#pragma once
// One float from `from` to `to`, reported to onUpdateFloat. Its ends are in its running state,
// so a reset tween reads 0 and 0.
#include <cstddef>
#include <vector>

#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

namespace CorvidFramework::Core {

class ValueTween final : public BaseTween {
 public:
  ValueTween(float from, float to, float duration, int id);
  void Init(float from, float to, float duration);

  float From() const noexcept;
  float To() const noexcept;

  void Update(float deltaTime) override;
  // Update itself on the record at `at`: the tween module's tick runs it without the virtual
  // call and without reading the tween object unless the step completes.
  static void StepRecord(std::vector<TweenRecord>& records, std::vector<TweenTimes>& times,
                         std::size_t at, float deltaTime) {
    TweenRecord* record = &records[at];
    if (record->Has(TweenRecord::kPause)) return;
    if (record->delay > 0) {
      record->SetDelay(record->delay - deltaTime);
      return;
    }
    times[at].timeSinceStart += deltaTime;
    ValueTween* tween = static_cast<ValueTween*>(record->tween);
    if (record->Has(TweenRecord::kStepListeners)) {
      if (!tween->RunStepListeners()) return;
      record = &records[at];  // a listener may have started tweens
    }
    const float time = times[at].currentTime += deltaTime;
    if (record->duration <= time) return CompleteRecord(records, at);
    tween->ReportFloat(*record, ValueAt(*record, time / record->duration));
  }
  // StepRecord for a record whose flags are TweenRecord::kPlainValue.
  static void StepPlainRecord(std::vector<TweenRecord>& records, std::vector<TweenTimes>& times,
                              std::size_t at, float deltaTime) {
    const TweenRecord& record = records[at];
    TweenTimes& clock = times[at];
    clock.timeSinceStart += deltaTime;
    const float time = clock.currentTime + deltaTime;
    clock.currentTime = time;
    if (record.duration <= time) return CompleteRecord(records, at);
    record.onValue(ValueAt(record, time / record.duration));
  }
  // The completing step's end: the end value, then the completion listeners.
  [[gnu::noinline]] static void CompleteRecord(std::vector<TweenRecord>& records, std::size_t at) {
    const TweenRecord& record = records[at];
    ValueTween* tween = static_cast<ValueTween*>(record.tween);
    const int stepId = record.id;
    tween->place = static_cast<std::uint32_t>(at);  // its hand-back then finds the record
    tween->ReportFloat(record, record.to);
    tween->Complete(stepId);
  }
  void ReplayReset() override;
  void Reset() override;

 private:
  // ChangeFloat(from, to, fraction, ease), the curve being the record's.
  static float ValueAt(const TweenRecord& record, float fraction) noexcept {
    if (record.curve == TweenRecord::kLinearCurve)
      return EasingFunctions::LinearInline(record.from, record.to, fraction);
    return EasingFunctions::GetEasingFunction(static_cast<Ease>(record.curve))(record.from,
                                                                               record.to, fraction);
  }
};

}  // namespace CorvidFramework::Core
