#pragma once
// A curve of keyframes evaluated by cubic Hermite interpolation between neighbouring keys.
// Outside the key range the curve holds its first and last values (the engine's default clamp
// wrap mode); other wrap modes and weighted tangents are not supported.
#include <initializer_list>
#include <span>
#include <vector>

namespace alder {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per unit of time) arriving at and leaving the key. An infinite tangent makes
  // the segment on that side a step that holds the earlier key's value.
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
  constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}

  friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

// Keys are kept sorted by time. The key list allocates when keys are set or added; Evaluate
// allocates nothing.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::span<const Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd); one key when the times
  // are equal.
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // An S-curve with flat tangents at both ends; one key when the times are equal.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  const std::vector<Keyframe>& keys() const noexcept { return _keys; }
  void set_keys(std::vector<Keyframe> keys);
  int length() const noexcept { return static_cast<int>(_keys.size()); }

  // 0 for an empty curve; the value of the first or last key outside the key range.
  float Evaluate(float time) const noexcept;

  // Inserts key in time order and returns its index, or -1 (and changes nothing) when a key
  // already has exactly that time.
  int AddKey(Keyframe key);
  // As above, with tangents computed from the neighbouring keys (SmoothTangents with weight 0).
  int AddKey(float time, float value);
  // Replaces the key at index and returns its new index in time order. When another key already
  // has key.time, the moved key keeps its old time instead. Throws IndexOutOfRangeException("Index
  // out of bounds.") for a bad index, as RemoveKey and SmoothTangents do.
  int MoveKey(int index, Keyframe key);
  void RemoveKey(int index);
  // Sets both tangents of the key at index to one slope: a blend of the slopes to the previous and
  // next keys, (1 + weight) / 2 of the former and (1 - weight) / 2 of the latter (weight 0 is
  // their average). An end key points at its only neighbour.
  void SmoothTangents(int index, float weight);

 private:
  void CheckIndex(int index) const;
  void SortKeys();

  std::vector<Keyframe> _keys;
};

}  // namespace alder
