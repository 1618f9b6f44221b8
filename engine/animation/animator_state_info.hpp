#pragma once
// What an animator reports about the state a layer plays (or fades into): a value, taken at
// the moment of the call. A layer with no such state gives all zeros (shortNameHash 0).
#include <string_view>

namespace alder {

class AnimatorStateInfo {
 public:
  AnimatorStateInfo() = default;
  AnimatorStateInfo(int shortNameHash, int fullPathHash, float normalizedTime, float length,
                    float speed, bool loop) noexcept
      : _shortNameHash(shortNameHash),
        _fullPathHash(fullPathHash),
        _normalizedTime(normalizedTime),
        _length(length),
        _speed(speed),
        _loop(loop) {}

  int shortNameHash() const noexcept { return _shortNameHash; }
  int fullPathHash() const noexcept { return _fullPathHash; }
  // Cycles played: the integer part counts loops, and it keeps growing past 1 for clamped
  // clips too (which hold their last frame).
  float normalizedTime() const noexcept { return _normalizedTime; }
  // Seconds one cycle takes at the state's speed.
  float length() const noexcept { return _length; }
  float speed() const noexcept { return _speed; }
  bool loop() const noexcept { return _loop; }
  // The state's name ("Walk") or full path ("Base Layer.Walk").
  bool IsName(std::string_view name) const;

 private:
  int _shortNameHash = 0;
  int _fullPathHash = 0;
  float _normalizedTime = 0.0f;
  float _length = 0.0f;
  float _speed = 0.0f;
  bool _loop = false;
};

}  // namespace alder
