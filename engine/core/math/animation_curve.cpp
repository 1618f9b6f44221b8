/*
 * Evaluates a curve through keyframes by cubic interpolation between the two keys around a time,
 * and edits those keys. Everything rests on the keys being sorted by time: the constructors and
 * set_keys sort them, while AddKey and MoveKey insert at the right place, so Evaluate can use a
 * binary search.
 */
#include "engine/core/math/animation_curve.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/base/exceptions.hpp"

namespace alder {

namespace {

// Keys closer than this in time give a flat slope rather than a huge one.
constexpr float kCurveTimeEpsilon = 0.00001f;

float SafeSlope(float dy, float dx) { return std::fabs(dx) > kCurveTimeEpsilon ? dy / dx : 0.0f; }

bool EarlierTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Needs k1 later than k0. The tangents are slopes per unit of time while t runs from 0 to 1, hence
// the factor dx. For keys (0, 0) and (2, 4) with tangents of 2, time 1 gives t = 0.5 and 0 + 0.5 +
// 2 - 0.5 = 2, on the straight line.
float Hermite(const Keyframe& k0, const Keyframe& k1, float time) {
  // An infinite tangent on either facing side makes a step: the earlier value holds until the next
  // key.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  const float dx = k1.time - k0.time;
  const float t = (time - k0.time) / dx;
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
  const float h10 = t3 - 2.0f * t2 + t;
  const float h01 = -2.0f * t3 + 3.0f * t2;
  const float h11 = t3 - t2;
  return h00 * k0.value + h10 * dx * k0.outTangent + h01 * k1.value + h11 * dx * k1.inTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : _keys(keys) { SortKeys(); }
AnimationCurve::AnimationCurve(std::span<const Keyframe> keys) : _keys(keys.begin(), keys.end()) {
  SortKeys();
}
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { SortKeys(); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  // Equal times would divide by zero below, so the curve becomes a single key with the start
  // value.
  if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
  const float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, tangent),
                        Keyframe(timeEnd, valueEnd, tangent, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
  return AnimationCurve{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return Linear(timeStart, value, timeEnd, value);
}

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
  _keys = std::move(keys);
  SortKeys();
}

float AnimationCurve::Evaluate(float time) const noexcept {
  if (_keys.empty()) return 0.0f;
  // Outside the keys the end values hold. A finite time that passes both tests lies strictly
  // between the first and last key, so the search finds a key on each side.
  if (time <= _keys.front().time) return _keys.front().value;
  if (time >= _keys.back().time) return _keys.back().value;
  // First key strictly later than time; its predecessor is at or before time.
  const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  return Hermite(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(Keyframe key) {
  const auto at = std::lower_bound(_keys.begin(), _keys.end(), key, EarlierTime);
  // A key at exactly this time is kept, and -1 tells the caller that nothing was added.
  if (at != _keys.end() && at->time == key.time) return -1;
  const auto index = at - _keys.begin();
  _keys.insert(at, key);
  return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value) {
  const int index = AddKey(Keyframe(time, value));
  // Only the new key is smoothed; its neighbours keep their tangents.
  if (index >= 0) SmoothTangents(index, 0.0f);
  return index;
}

// If another key already has the requested time, the moved key keeps its old time but takes the
// new value and tangents. The returned index may differ: with keys at 0, 1 and 2, moving index 0
// to 1.5 returns 1.
int AnimationCurve::MoveKey(int index, Keyframe key) {
  CheckIndex(index);
  for (std::size_t i = 0; i < _keys.size(); ++i) {
    if (_keys[i].time == key.time && static_cast<int>(i) != index) {
      key.time = _keys[static_cast<std::size_t>(index)].time;
      break;
    }
  }
  _keys.erase(_keys.begin() + index);
  const auto at = std::upper_bound(_keys.begin(), _keys.end(), key, EarlierTime);
  const auto newIndex = at - _keys.begin();
  _keys.insert(at, key);
  return static_cast<int>(newIndex);
}

void AnimationCurve::RemoveKey(int index) {
  CheckIndex(index);
  _keys.erase(_keys.begin() + index);
}

void AnimationCurve::SmoothTangents(int index, float weight) {
  CheckIndex(index);
  if (_keys.size() < 2) return;
  const auto i = static_cast<std::size_t>(index);
  Keyframe& key = _keys[i];
  float slope;
  if (i == 0) {
    slope = SafeSlope(_keys[1].value - key.value, _keys[1].time - key.time);
  } else if (i + 1 == _keys.size()) {
    slope = SafeSlope(key.value - _keys[i - 1].value, key.time - _keys[i - 1].time);
  } else {
    const float slopeIn = SafeSlope(key.value - _keys[i - 1].value, key.time - _keys[i - 1].time);
    const float slopeOut = SafeSlope(_keys[i + 1].value - key.value, _keys[i + 1].time - key.time);
    // Weight 0 averages the two slopes, 1 takes only the incoming one and -1 only the outgoing
    // one. Slopes of 2 and 4 give 3 at weight 0 and 2.5 at weight 0.5.
    slope = (1.0f + weight) * 0.5f * slopeIn + (1.0f - weight) * 0.5f * slopeOut;
  }
  key.inTangent = slope;
  key.outTangent = slope;
}

void AnimationCurve::CheckIndex(int index) const {
  if (index < 0 || index >= length()) throw IndexOutOfRangeException("Index out of bounds.");
}

// Stable, so keys with equal times, which are not merged here, keep the order they were given in.
void AnimationCurve::SortKeys() { std::stable_sort(_keys.begin(), _keys.end(), EarlierTime); }

}  // namespace alder
