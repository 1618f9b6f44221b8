#pragma once
// An animation clip: curves over time on the animator's object and the objects below it, sprite
// frames, active flags and events. A clip is an asset (docs/animation.md gives its JSON form);
// what it animates is looked up by path when an animator first plays it.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/animation_curve.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"

namespace alder {

class Sprite;

// What a numeric curve drives on the object at its path.
enum class AnimatedProperty {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  LocalRotationZ,  // euler degrees about z
  ColorR,          // the object's SpriteRenderer colour
  ColorG,
  ColorB,
  ColorA,
};
inline constexpr int kAnimatedPropertyCount = 11;

// "localPosition.x", ..., "localEulerAngles.z", "color.r", ...; false for an unknown name.
bool ParseAnimatedProperty(std::string_view name, AnimatedProperty& out);
std::string_view AnimatedPropertyName(AnimatedProperty property);

enum class ClipWrap { Clamp, Loop };

// A path names an object by the names from the animator's object down ("" is that object
// itself, "Body/Arm" the child Arm of its child Body).
struct FloatCurveBinding {
  std::string path;
  AnimatedProperty property;
  AnimationCurve curve;
};

struct SpriteKey {
  float time = 0.0f;
  Ref<Sprite> sprite;  // null shows no sprite
};
struct SpriteCurveBinding {
  std::string path;
  std::vector<SpriteKey> keys;  // sorted by time; each holds until the next
};

struct ActiveKey {
  float time = 0.0f;
  bool active = true;
};
struct ActiveCurveBinding {
  std::string path;
  std::vector<ActiveKey> keys;  // sorted by time; each holds until the next
};

// Calls `functionName` on every component of the animator's object that has a method of that
// name marked callable from content (alder::ContentCallable). A method with one parameter gets
// the float, int or string parameter matching its type.
struct AnimationEvent {
  AnimationEvent() = default;
  AnimationEvent(float time_, std::string functionName_)
      : time(time_), functionName(std::move(functionName_)) {}

  float time = 0.0f;
  std::string functionName;
  float floatParameter = 0.0f;
  int intParameter = 0;
  std::string stringParameter;
};

class AnimationClip : public Object {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string name) : Object(std::move(name)) {}
  ~AnimationClip() override;

  // The last key or event time of any curve, unless set; a clip of length 0 shows its first
  // frame and fires its events at time 0 once.
  float length() const noexcept { return _length; }
  void set_length(float seconds) noexcept {
    _length = seconds;
    _lengthSet = true;
  }
  ClipWrap wrapMode() const noexcept { return _wrap; }
  void set_wrapMode(ClipWrap wrap) noexcept { _wrap = wrap; }
  bool isLooping() const noexcept { return _wrap == ClipWrap::Loop; }

  // Editing: a clip is built before animators play it (a change afterwards reaches an animator
  // after its Rebind()). A second curve for the same path and property replaces the first.
  void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
  void SetSpriteKeys(std::string path, std::vector<SpriteKey> keys);
  void SetActiveKeys(std::string path, std::vector<ActiveKey> keys);
  void AddEvent(AnimationEvent event);

  const std::vector<FloatCurveBinding>& floatCurves() const noexcept { return _floatCurves; }
  const std::vector<SpriteCurveBinding>& spriteCurves() const noexcept { return _spriteCurves; }
  const std::vector<ActiveCurveBinding>& activeCurves() const noexcept { return _activeCurves; }
  // Sorted by time; events of one time keep the order they were added in.
  const std::vector<AnimationEvent>& events() const noexcept { return _events; }

  // The clip time shown at a state's normalised time (which grows past 1 as the state plays
  // on): looping clips start over each cycle, clamped ones hold the last frame.
  // Inline: every animator asks each frame.
  float ClipTimeAt(float normalizedTime) const noexcept {
    if (_length <= 0.0f) return 0.0f;
    if (_wrap == ClipWrap::Loop) return (normalizedTime - std::floor(normalizedTime)) * _length;
    return std::clamp(normalizedTime, 0.0f, 1.0f) * _length;
  }

 private:
  void GrowLength(float time) noexcept;

  std::vector<FloatCurveBinding> _floatCurves;
  std::vector<SpriteCurveBinding> _spriteCurves;
  std::vector<ActiveCurveBinding> _activeCurves;
  std::vector<AnimationEvent> _events;
  float _length = 0.0f;
  bool _lengthSet = false;
  ClipWrap _wrap = ClipWrap::Loop;
};

}  // namespace alder
