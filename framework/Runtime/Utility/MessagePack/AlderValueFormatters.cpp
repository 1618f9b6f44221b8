/*
 * Writes and reads the engine types that are more than a flat list of named float members. Bounds
 * and curves pass their inner vectors and keyframes to the float array formatters, while a matrix
 * goes through its index operator. Each reader takes the elements in the order its writer packed
 * them and accepts an array that is too short or too long.
 */
#include "framework/Runtime/Utility/MessagePack/AlderValueFormatters.hpp"

namespace CorvidFramework::Serialization::detail {

namespace {
// Shared by all calls; these formatters hold no state and ignore the resolver they are handed.
const Vector3Formatter kVector3;
const KeyframeFormatter kKeyframe;
}  // namespace

void BoundsFormatter::Serialize(MessagePackWriter& writer, const alder::Bounds& value,
                                const IFormatterResolver& resolver) const {
  // The second vector is the full size, not half of it. Center (0,1,0) with size (2,2,2) is stored
  // as [[0,1,0],[2,2,2]].
  writer.pack_array(2);
  kVector3.Serialize(writer, value.center, resolver);
  kVector3.Serialize(writer, value.size(), resolver);
}

alder::Bounds BoundsFormatter::Deserialize(const msgpack::object& reader,
                                           const IFormatterResolver& resolver) const {
  const msgpack::object_array& items = ReadArray(reader);
  alder::Bounds value;
  if (items.size > 0) value.center = kVector3.Deserialize(items.ptr[0], resolver);
  if (items.size > 1) value.set_size(kVector3.Deserialize(items.ptr[1], resolver));
  return value;
}

void Matrix4x4Formatter::Serialize(MessagePackWriter& writer, const alder::Matrix4x4& value,
                                   const IFormatterResolver&) const {
  writer.pack_array(16);
  for (int i = 0; i < 16; ++i) writer.WriteSingle(value[i]);
}

alder::Matrix4x4 Matrix4x4Formatter::Deserialize(const msgpack::object& reader,
                                                 const IFormatterResolver&) const {
  const msgpack::object_array& items = ReadArray(reader);
  alder::Matrix4x4 value;
  // Elements past the sixteenth are ignored, and a shorter array leaves the other cells as the
  // matrix's default constructor set them.
  for (std::uint32_t i = 0; i < 16 && i < items.size; ++i)
    value[static_cast<int>(i)] = ReadReal<float>(items.ptr[i]);
  return value;
}

void AnimationCurveFormatter::Serialize(MessagePackWriter& writer,
                                        const alder::AnimationCurve& value,
                                        const IFormatterResolver& resolver) const {
  // The outer array holds the key list as its single element, so a curve with two keys is [[key,
  // key]], with two levels around the keys. The reader unwraps the same two levels.
  writer.pack_array(1);
  writer.pack_array(static_cast<std::uint32_t>(value.keys().size()));
  for (const alder::Keyframe& key : value.keys()) kKeyframe.Serialize(writer, key, resolver);
}

alder::AnimationCurve AnimationCurveFormatter::Deserialize(
    const msgpack::object& reader, const IFormatterResolver& resolver) const {
  const msgpack::object_array& items = ReadArray(reader);
  std::vector<alder::Keyframe> keys;
  // An empty outer array gives a curve without keys.
  if (items.size > 0) {
    const msgpack::object_array& stored = ReadArray(items.ptr[0]);
    keys.reserve(stored.size);
    for (std::uint32_t i = 0; i < stored.size; ++i)
      keys.push_back(kKeyframe.Deserialize(stored.ptr[i], resolver));
  }
  return alder::AnimationCurve(std::move(keys));
}

}  // namespace CorvidFramework::Serialization::detail
