/*
 * Holds a clip's data in a form ready for playback and works out its length as the data arrives.
 * Each setter takes the last time of what it is given to grow the length, then stores it under its
 * path, replacing what that path had. Sprite keys, active keys and events are kept in time order
 * here, so readers needn't sort.
 */
#include "engine/animation/animation_clip.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/sprite.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

namespace {
// Indexed by the enum's value in both directions, so the order must match AnimatedProperty: index
// 6, "localEulerAngles.z", is LocalRotationZ. A new property needs its enumerator, its name and a
// higher count together.
constexpr std::array<std::string_view, kAnimatedPropertyCount> kPropertyNames = {
    "localPosition.x", "localPosition.y",    "localPosition.z", "localScale.x", "localScale.y",
    "localScale.z",    "localEulerAngles.z", "color.r",         "color.g",      "color.b",
    "color.a"};

// Finds the binding for `path` or appends an empty one, so a path has at most one. `path` is moved
// from only when appended, and the reference holds until the list next grows.
template <class Binding>
Binding& Slot(std::vector<Binding>& list, std::string& path) {
  for (Binding& b : list)
    if (b.path == path) return b;
  list.push_back(Binding{std::move(path), {}});
  return list.back();
}
}  // namespace

// `out` is left untouched when the name is unknown.
bool ParseAnimatedProperty(std::string_view name, AnimatedProperty& out) {
  for (std::size_t i = 0; i < kPropertyNames.size(); ++i) {
    if (kPropertyNames[i] == name) {
      out = static_cast<AnimatedProperty>(i);
      return true;
    }
  }
  return false;
}

std::string_view AnimatedPropertyName(AnimatedProperty property) {
  return kPropertyNames[static_cast<std::size_t>(property)];
}

AnimationClip::~AnimationClip() = default;

// Only raises the length, and does nothing once set_length has fixed it.
void AnimationClip::GrowLength(float time) noexcept {
  if (!_lengthSet) _length = std::max(_length, time);
}

void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
  // Read before `curve` is moved away below; takes the last key as the latest.
  if (!curve.keys().empty()) GrowLength(curve.keys().back().time);
  for (FloatCurveBinding& b : _floatCurves) {
    if (b.path == path && b.property == property) {
      b.curve = std::move(curve);
      return;
    }
  }
  _floatCurves.push_back({std::move(path), property, std::move(curve)});
}

void AnimationClip::SetSpriteKeys(std::string path, std::vector<SpriteKey> keys) {
  // Sorting first makes back() the latest key; being stable, it keeps keys of equal time in the
  // order given.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const SpriteKey& a, const SpriteKey& b) { return a.time < b.time; });
  if (!keys.empty()) GrowLength(keys.back().time);
  Slot(_spriteCurves, path).keys = std::move(keys);
}

void AnimationClip::SetActiveKeys(std::string path, std::vector<ActiveKey> keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ActiveKey& a, const ActiveKey& b) { return a.time < b.time; });
  if (!keys.empty()) GrowLength(keys.back().time);
  Slot(_activeCurves, path).keys = std::move(keys);
}

void AnimationClip::AddEvent(AnimationEvent event) {
  GrowLength(event.time);
  // upper_bound lands after events of equal time: with events at 0, 1 and 1, another at 1 goes to
  // index 3, so ties keep the order they were added in.
  const auto at =
      std::upper_bound(_events.begin(), _events.end(), event.time,
                       [](float time, const AnimationEvent& e) { return time < e.time; });
  _events.insert(at, std::move(event));
}

}  // namespace alder

ALDER_TYPE(alder::AnimationClip, alder::Object, "Alder.AnimationClip");
