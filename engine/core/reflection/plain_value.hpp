#pragma once
// Value types known to hold no object reference, so that Instantiate can skip their fields
// when it rewrites references. Specialise kPlainValue<T> = true for other such types.
#include <string>
#include <type_traits>

namespace alder {

struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Color;
struct Color32;
struct Rect;
struct Bounds;
struct Keyframe;
class AnimationCurve;
struct Matrix4x4;

template <class T>
inline constexpr bool kPlainValue = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <>
inline constexpr bool kPlainValue<std::string> = true;

template <>
inline constexpr bool kPlainValue<Vector2> = true;
template <>
inline constexpr bool kPlainValue<Vector3> = true;
template <>
inline constexpr bool kPlainValue<Vector4> = true;
template <>
inline constexpr bool kPlainValue<Quaternion> = true;
template <>
inline constexpr bool kPlainValue<Color> = true;
template <>
inline constexpr bool kPlainValue<Color32> = true;
template <>
inline constexpr bool kPlainValue<Rect> = true;
template <>
inline constexpr bool kPlainValue<Bounds> = true;
template <>
inline constexpr bool kPlainValue<Keyframe> = true;
template <>
inline constexpr bool kPlainValue<AnimationCurve> = true;
template <>
inline constexpr bool kPlainValue<Matrix4x4> = true;

}  // namespace alder
