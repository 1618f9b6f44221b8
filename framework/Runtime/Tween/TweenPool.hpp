#pragma once
// The process-wide tween objects: one free list per kind and the active list the tween module
// steps. A finished tween is reset and kept for the next hand-out of its kind (last in, first
// out); tween objects are never destroyed while the process runs, so a pointer to one stays
// valid, while its id says which hand-out it serves (ids are never given twice).
//
//   ValueTween* t = TweenPool::GetValueTween(0, 1, 0.5f);   // active, not handed back itself
//   TweenPool::FinishTween(t);                                // out of the active list, reset,
//   free
//
// Every hand-out, fresh or reused, gets the next id and a fresh running state. The running
// states (TweenRecord, with their TweenTimes in an array beside) lie in one array in hand-out
// order, hence in id order, which the tick walks. A tween handed back leaves a gap in its place, so
// the array does not shift under a tick; gaps are closed, all in one go, once they are a quarter of
// the array and no tick is stepping. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math/color.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/scene/transform.hpp"
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"
#include "framework/Runtime/Tween/Tweens/ColorTween.hpp"
#include "framework/Runtime/Tween/Tweens/MoveTween.hpp"
#include "framework/Runtime/Tween/Tweens/QuaternionTween.hpp"
#include "framework/Runtime/Tween/Tweens/TweenRecord.hpp"
#include "framework/Runtime/Tween/Tweens/ValueTween.hpp"
#include "framework/Runtime/Tween/Tweens/Vector2Tween.hpp"
#include "framework/Runtime/Tween/Tweens/Vector3Tween.hpp"

namespace CorvidFramework::Core {

class TweenPool {
 public:
  TweenPool() = delete;

  static int GenerateId() noexcept;
  // The last id handed out (0 before the first).
  static int Counter() noexcept;

  static ValueTween* GetValueTween(float start, float end, float t);
  static Vector2Tween* GetVector2Tween(alder::Vector2 from, alder::Vector2 to, float t);
  static Vector3Tween* GetVector3Tween(alder::Vector3 from, alder::Vector3 to, float time);
  static ColorTween* GetColorTween(alder::Color from, alder::Color to, float t);
  static QuaternionTween* GetQuaternionTween(alder::Quaternion from, alder::Quaternion to, float t);
  static MoveTween* GetMoveTween(alder::Transform* obj, alder::Transform* to, float t);

  // Every tween's Recycle: out of the active list, reset, onto its kind's free list. A tween
  // already free (handed back twice in one step) is left alone.
  static void FinishTween(BaseTween* tween);
  static void AddTweenToPool(BaseTween* tween);
  // Out of the active list (its running state goes with it); whether it was there.
  static bool RemoveTween(BaseTween* tween);

  // The live tweens in hand-out order (a copy made at the call, for tests and tools).
  static const std::vector<BaseTween*>& ActiveTweens();
  // The running state of every tween handed out, in hand-out order, with gaps where one was
  // handed back (the tick steps them by place).
  static std::vector<TweenRecord>& Records() noexcept;
  // The times each record's steps advance, place for place.
  static std::vector<TweenTimes>& Times() noexcept;
  // The place of the live tween with this id in Records(), or -1.
  static std::ptrdiff_t ActiveIndexOf(int id) noexcept;
  // The place of the tween's record while it is handed out, else -1 (a search by its id).
  static std::ptrdiff_t PlaceOf(const BaseTween& tween) noexcept;
  // A hand-out's side: a fresh record for the tween's id at the end; the hand-back's: its
  // record becomes a gap.
  static void Attach(BaseTween& tween);
  static void Detach(BaseTween& tween) noexcept;
  // Detach; whether there was a record.
  static bool DetachRecord(BaseTween& tween) noexcept;
  // The tick is about to step the tween at `place`.
  static void NoteStepping(const BaseTween& tween, std::size_t place) noexcept {
    tween.place = static_cast<std::uint32_t>(place);
  }

  // Held by a tick while it steps the records by place: gaps are closed only once the
  // outermost one ends, so no record moves under a tick.
  class Stepping {
   public:
    Stepping() noexcept;
    ~Stepping();
    Stepping(const Stepping&) = delete;
    Stepping& operator=(const Stepping&) = delete;
  };
  // Free objects of each kind, for tests of the reuse rules.
  static std::size_t FreeCount(const std::type_info& kind) noexcept;

  // Test support: frees every tween object and starts the counter again.
  static void ResetForTests();
};

}  // namespace CorvidFramework::Core
