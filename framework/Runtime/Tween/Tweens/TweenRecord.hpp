#pragma once
// The running state of a handed-out tween: what its steps read (and, in TweenTimes, write), kept
// by the tween pool in arrays in hand-out order, so that a tick walks memory front to back
// instead of chasing one object per tween. The tween object holds what a step touches only when
// it completes or when a caller sets it up (listeners, owner, pool bookkeeping).
//
// A record belongs to one hand-out: the hand-back turns it into a gap (no tween), which keeps its
// id so the array stays sorted by id. The pool closes the gaps between ticks, so a record may
// move; a tween finds its own through a remembered place, checked against its id.
#include <cstdint>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/Tween/Tweens/Ease.hpp"

namespace CorvidFramework::Core {

class BaseTween;

struct TweenRecord {
  enum Flag : std::uint8_t {
    kPause = 1,
    // There may be timed events or onUpdate listeners (never clear while there are).
    kStepListeners = 2,
    // A ValueTween: the tick steps it from here, without a virtual call.
    kValue = 4,
    // onUpdateFloat holds more than `onValue`: the rest are in the tween object.
    kMoreValues = 8,
    // A delay is left (delay > 0).
    kDelayed = 16,
    // onUpdateFloat is `onValue` alone, a member callback (run from the record itself).
    kLoneMember = 32,
  };
  // A value tween that a step only advances and reports: nothing to wait for, nothing else to
  // run. The tick checks for these flags first.
  static constexpr std::uint8_t kPlainValue = kValue | kLoneMember;
  // The curve number of an ease without a curve (such a tween moves linearly).
  static constexpr std::uint8_t kLinearCurve = static_cast<std::uint8_t>(Ease::Linear);

  BaseTween* tween = nullptr;  // null: a gap
  int id = 0;
  float delay = 0;
  float duration = 0;
  // A value tween's ends.
  float from = 0;
  float to = 0;
  std::uint8_t mode = 0;  // UpdateMode
  std::uint8_t curve = kLinearCurve;
  std::uint8_t flags = 0;
  // The first onUpdateFloat listener: a value tween's report.
  alder::Action<float> onValue;

  bool Has(Flag flag) const noexcept { return (flags & flag) != 0; }
  void Set(Flag flag, bool on) noexcept {
    flags = static_cast<std::uint8_t>(on ? flags | flag : flags & ~flag);
  }
  void SetDelay(float value) noexcept {
    delay = value;
    Set(kDelayed, value > 0);
  }
  // After a change of the onUpdateFloat listeners.
  void NoteValues() noexcept { Set(kLoneMember, onValue.Target() && !Has(kMoreValues)); }
};

// The two times each step advances, kept beside the records place for place: a step then
// writes to these few lines and leaves the records as they were read (no record line needs
// writing back).
struct TweenTimes {
  float currentTime = 0;
  float timeSinceStart = 0;
};

// The pool's records and times, for a tween's quick look at its own (null before the first
// hand-out).
struct TweenRecords {
  static inline std::vector<TweenRecord>* all = nullptr;
  static inline std::vector<TweenTimes>* times = nullptr;
};

}  // namespace CorvidFramework::Core
