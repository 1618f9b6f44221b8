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
// Every hand-out, fresh or reused, gets the next id and a cleared pause. The active list is in
// hand-out order, hence in id order. While a tick steps the tweens (a Stepping scope), a tween
// handed back leaves a null in its place, so the list does not shift under the tick; the
// outermost scope closes the gaps when it ends. Main thread only.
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
  // Out of the active list without a reset; whether it was there.
  static bool RemoveTween(BaseTween* tween);

  static std::vector<BaseTween*>& ActiveTweens() noexcept;
  // The id of each active tween, place by place (a gap keeps the id its tween had).
  static const std::vector<int>& ActiveIds() noexcept;
  // Where the tick writes the place it is stepping, so that a hand-back from that step finds
  // its place without a search (only a hint: the place is checked against the tween and id).
  static std::size_t& SteppingPlace() noexcept;
  // The place of the live tween with this id in the active list, or -1.
  static std::ptrdiff_t ActiveIndexOf(int id) noexcept;

  // Held by a tick while it steps the active list by place.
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
