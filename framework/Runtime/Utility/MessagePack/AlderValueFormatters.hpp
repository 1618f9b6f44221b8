/*
 * Defines how the engine's value types become MessagePack arrays and back. One template covers the
 * types made of named float members, and the aliases near the end fix which members and in which
 * order. Colors with integer channels, bounds, matrices and curves have formatters of their own.
 * The lookup function at the bottom picks the formatter for a type at compile time and hands out a
 * shared instance as an untyped pointer. Array length decides what is read: short input is filled
 * up, surplus elements are ignored.
 */
#pragma once
// The formatters of the serializer's resolver for the engine's value types, each a MessagePack
// array: Vector2 [x, y], Vector3 [x, y, z], Vector4 and Quaternion [x, y, z, w], Color
// [r, g, b, a] (float32 each), Color32 [r, g, b, a] (integers), Rect [x, y, width, height],
// Bounds [center, size], Matrix4x4 [m00, m10, m20, m30, m01, ...] (column by column, as the
// engine stores it), Keyframe [time, value, inTangent, outTangent], AnimationCurve [keys].
// Reading takes as many elements as the array has; missing ones keep their zero.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/math/animation_curve.hpp"
#include "engine/core/math/bounds.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/color32.hpp"
#include "engine/core/math/matrix4x4.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/rect.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/math/vector4.hpp"
#include "framework/Runtime/Utility/MessagePack/BuiltinFormatters.hpp"

namespace CorvidFramework::Serialization::detail {

// The type must be checked before the array is touched, because via is a union and its array
// member means something only for this type. The result refers into the reader's own object, so it
// must not outlive the reader.
inline const msgpack::object_array& ReadArray(const msgpack::object& reader) {
  if (reader.type != msgpack::type::ARRAY) ThrowUnexpected(reader, "an array");
  return reader.via.array;
}

// A value type kept as an array of its float members.
template <class T, auto... Members>
class FloatArrayFormatter final : public IMessagePackFormatter<T> {
 public:
  // The fold over the comma operator runs from left to right, so the order of the template
  // arguments is the stored order. Reordering the members in an alias changes the data format and
  // makes existing data read into the wrong members.
  void Serialize(MessagePackWriter& writer, const T& value,
                 const IFormatterResolver&) const override {
    writer.pack_array(static_cast<std::uint32_t>(sizeof...(Members)));
    (writer.WriteSingle(value.*Members), ...);
  }
  T Deserialize(const msgpack::object& reader, const IFormatterResolver&) const override {
    const msgpack::object_array& items = ReadArray(reader);
    T value{};
    // Counts through the members in the same order as the writer. With [1, 2] read into a Vector3,
    // x becomes 1 and y becomes 2; then index 2 is past the end and z becomes 0. The zero is
    // assigned explicitly, so it also replaces any other default that T{} gives: a Quaternion read
    // from three elements has w = 0.
    std::size_t index = 0;
    ((value.*Members = index < items.size ? ReadReal<float>(items.ptr[index]) : 0.0f, ++index),
     ...);
    return value;
  }
};

// Needs its own class because the channels are 8-bit integers, which the float template can't
// write or read.
class Color32Formatter final : public IMessagePackFormatter<alder::Color32> {
 public:
  void Serialize(MessagePackWriter& writer, const alder::Color32& value,
                 const IFormatterResolver&) const override {
    writer.pack_array(4);
    writer.pack(value.r);
    writer.pack(value.g);
    writer.pack(value.b);
    writer.pack(value.a);
  }
  alder::Color32 Deserialize(const msgpack::object& reader,
                             const IFormatterResolver&) const override {
    const msgpack::object_array& items = ReadArray(reader);
    alder::Color32 value;
    // Addresses in stored order, so that one loop can fill the channels and stop early on a short
    // array. The order has to match the four pack calls above.
    std::uint8_t* channels[] = {&value.r, &value.g, &value.b, &value.a};
    // Both bounds matter: the first protects the channel list from a longer array, the second
    // keeps the loop within the elements that exist. Channels not reached keep the value the
    // default constructor gave them.
    for (std::size_t i = 0; i < 4 && i < items.size; ++i)
      *channels[i] = ReadInteger<std::uint8_t>(items.ptr[i]);
    return value;
  }
};

// Not an alias of the float template, since the size is reached through size() and set_size() and
// both parts are vectors, stored as nested arrays.
class BoundsFormatter final : public IMessagePackFormatter<alder::Bounds> {
 public:
  void Serialize(MessagePackWriter& writer, const alder::Bounds& value,
                 const IFormatterResolver& resolver) const override;
  alder::Bounds Deserialize(const msgpack::object& reader,
                            const IFormatterResolver& resolver) const override;
};

// Stored as one flat array of 16 floats, not as nested columns.
class Matrix4x4Formatter final : public IMessagePackFormatter<alder::Matrix4x4> {
 public:
  void Serialize(MessagePackWriter& writer, const alder::Matrix4x4& value,
                 const IFormatterResolver&) const override;
  alder::Matrix4x4 Deserialize(const msgpack::object& reader,
                               const IFormatterResolver&) const override;
};

// The one formatter here whose stored length varies, as it follows the number of keys.
class AnimationCurveFormatter final : public IMessagePackFormatter<alder::AnimationCurve> {
 public:
  void Serialize(MessagePackWriter& writer, const alder::AnimationCurve& value,
                 const IFormatterResolver& resolver) const override;
  alder::AnimationCurve Deserialize(const msgpack::object& reader,
                                    const IFormatterResolver& resolver) const override;
};

using Vector2Formatter =
    FloatArrayFormatter<alder::Vector2, &alder::Vector2::x, &alder::Vector2::y>;
using Vector3Formatter =
    FloatArrayFormatter<alder::Vector3, &alder::Vector3::x, &alder::Vector3::y, &alder::Vector3::z>;
using Vector4Formatter = FloatArrayFormatter<alder::Vector4, &alder::Vector4::x, &alder::Vector4::y,
                                             &alder::Vector4::z, &alder::Vector4::w>;
using QuaternionFormatter =
    FloatArrayFormatter<alder::Quaternion, &alder::Quaternion::x, &alder::Quaternion::y,
                        &alder::Quaternion::z, &alder::Quaternion::w>;
using ColorFormatter = FloatArrayFormatter<alder::Color, &alder::Color::r, &alder::Color::g,
                                           &alder::Color::b, &alder::Color::a>;
using RectFormatter = FloatArrayFormatter<alder::Rect, &alder::Rect::x, &alder::Rect::y,
                                          &alder::Rect::width, &alder::Rect::height>;
using KeyframeFormatter =
    FloatArrayFormatter<alder::Keyframe, &alder::Keyframe::time, &alder::Keyframe::value,
                        &alder::Keyframe::inTangent, &alder::Keyframe::outTangent>;

// The result is an IMessagePackFormatter<T> pointer with its type erased, so a caller must cast it
// back to exactly that type, for the same T. Each branch owns a function-local static, created on
// first use and kept until the program ends; callers must not delete it. To add a type, give it a
// formatter and a branch here.
template <class T>
const void* AlderValueFormatterOf() {
  // Converts to the interface before the pointer becomes void*, since casting back from void* is
  // valid only for the type that went in. The parameter has to stay a reference: a copy would be
  // gone on return and leave the pointer dangling.
  const auto serve = [](const auto& formatter) {
    return static_cast<const IMessagePackFormatter<T>*>(&formatter);
  };
  if constexpr (std::is_same_v<T, alder::Vector2>) {
    static const Vector2Formatter formatter;
    return serve(formatter);
  } else if constexpr (std::is_same_v<T, alder::Vector3>) {
    static const Vector3Formatter formatter;
    return serve(formatter);
  } else if constexpr (std::is_same_v<T, alder::Vector4>) {
    static const Vector4Formatter formatter;
    return serve(formatter);
  } else if constexpr (std::is_same_v<T, alder::Quaternion>) {
    static const QuaternionFormatter formatter;
    return serve(formatter);
  } else if constexpr (std::is_same_v<T, alder::Color>) {
    static const ColorFormatter formatter;
    return serve(formatter);
  } else if constexpr (std::is_same_v<T, alder::Color32>) {
    static const Color32Formatter formatter;
    return serve(formatter);
  } else if constexpr (std::is_same_v<T, alder::Rect>) {
    static const RectFormatter formatter;
    return serve(formatter);
  } else if constexpr (std::is_same_v<T, alder::Bounds>) {
    static const BoundsFormatter formatter;
    return serve(formatter);
  } else if constexpr (std::is_same_v<T, alder::Matrix4x4>) {
    static const Matrix4x4Formatter formatter;
    return serve(formatter);
  } else if constexpr (std::is_same_v<T, alder::Keyframe>) {
    static const KeyframeFormatter formatter;
    return serve(formatter);
  } else if constexpr (std::is_same_v<T, alder::AnimationCurve>) {
    static const AnimationCurveFormatter formatter;
    return serve(formatter);
  } else {
    // Null means that T has no formatter here, so a caller must test for it. The match is exact: a
    // const-qualified or derived type ends up here too.
    return nullptr;
  }
}

}  // namespace CorvidFramework::Serialization::detail
