/*
 * Converts between std::any and MessagePack by looking at the content at run time. Serialize tests
 * the held type against a fixed list and writes the first match; Deserialize switches on the kind
 * of the stored value and picks the C++ type to hold it. Both call themselves for the contents of
 * lists and maps. The two are not exact inverses: an int 5 is read back as std::uint8_t, and a
 * std::map as a PrimitiveMap.
 */
#include "framework/Runtime/Utility/MessagePack/PrimitiveObjectFormatter.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace CorvidFramework::Serialization {

namespace {

// std::any_cast matches the exact type without conversions, so a false result means another type
// is held and nothing has been written.
template <class T>
bool TryPack(MessagePackWriter& writer, const std::any& value) {
  const T* content = std::any_cast<T>(&value);
  if (content == nullptr) return false;
  writer.pack(*content);
  return true;
}

// The fold stops at the first type that matches, so at most one value is written. Callers list the
// built-in integer types, since long and long long stay distinct to std::any even where they have
// the same width.
template <class... T>
bool TryPackAny(MessagePackWriter& writer, const std::any& value) {
  return (TryPack<T>(writer, value) || ...);
}

// 200 comes back as std::uint8_t, 300 as std::uint16_t and 70000 as std::uint32_t. Code reading
// the result must any_cast to that exact type.
std::any NarrowestUnsigned(std::uint64_t value) {
  if (value <= std::numeric_limits<std::uint8_t>::max()) return static_cast<std::uint8_t>(value);
  if (value <= std::numeric_limits<std::uint16_t>::max()) return static_cast<std::uint16_t>(value);
  if (value <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(value);
  return value;
}

// Checking the lower bounds is enough because msgpack marks only values below zero as
// NEGATIVE_INTEGER. -128 fits std::int8_t, -129 needs std::int16_t and -40000 needs std::int32_t.
std::any NarrowestSigned(std::int64_t value) {
  if (value >= std::numeric_limits<std::int8_t>::min()) return static_cast<std::int8_t>(value);
  if (value >= std::numeric_limits<std::int16_t>::min()) return static_cast<std::int16_t>(value);
  if (value >= std::numeric_limits<std::int32_t>::min()) return static_cast<std::int32_t>(value);
  return value;
}

}  // namespace

// The integer branch has an empty body because TryPackAny has already written the value while its
// condition was evaluated.
void PrimitiveObjectFormatter::Serialize(MessagePackWriter& writer, const std::any& value,
                                         const IFormatterResolver& resolver) const {
  if (!value.has_value()) {
    writer.pack_nil();
  } else if (const auto* flag = std::any_cast<bool>(&value)) {
    writer.pack(*flag);
  } else if (TryPackAny<char, signed char, unsigned char, short, unsigned short, int, unsigned int,
                        long, unsigned long, long long, unsigned long long>(writer, value)) {
  } else if (const auto* single = std::any_cast<float>(&value)) {
    writer.WriteSingle(*single);
  } else if (const auto* real = std::any_cast<double>(&value)) {
    writer.WriteDouble(*real);
  } else if (const auto* text = std::any_cast<std::string>(&value)) {
    writer.WriteString(*text);
  } else if (const auto* chars = std::any_cast<const char*>(&value)) {
    // A null pointer has no text to write; as nil it is read back as an empty std::any.
    if (*chars == nullptr) {
      writer.pack_nil();
    } else {
      writer.WriteString(*chars);
    }
  } else if (const auto* bytes = std::any_cast<std::vector<std::uint8_t>>(&value)) {
    // The header announces the length and the body must supply exactly that many bytes, or the
    // values after it would be misread.
    writer.pack_bin(static_cast<std::uint32_t>(bytes->size()));
    writer.pack_bin_body(reinterpret_cast<const char*>(bytes->data()),
                         static_cast<std::uint32_t>(bytes->size()));
  } else if (const auto* list = std::any_cast<std::vector<std::any>>(&value)) {
    writer.pack_array(static_cast<std::uint32_t>(list->size()));
    for (const std::any& element : *list) Serialize(writer, element, resolver);
  } else if (const auto* pairs = std::any_cast<PrimitiveMap>(&value)) {
    // Pairs are written in vector order with keys of any supported type, and equal keys are not
    // merged.
    writer.pack_map(static_cast<std::uint32_t>(pairs->size()));
    for (const auto& [key, mapped] : *pairs) {
      Serialize(writer, key, resolver);
      Serialize(writer, mapped, resolver);
    }
  } else if (const auto* named = std::any_cast<std::map<std::string, std::any>>(&value)) {
    // std::map iterates in key order, so these entries are written sorted by name.
    writer.pack_map(static_cast<std::uint32_t>(named->size()));
    for (const auto& [key, mapped] : *named) {
      writer.WriteString(key);
      Serialize(writer, mapped, resolver);
    }
  } else {
    // An unsupported value inside a list or map is found only after the enclosing header has been
    // written, so the writer then holds an incomplete value.
    throw alder::InvalidOperationException("Not supported primitive object resolver. type:" +
                                           alder::DemangledTypeName(value.type()));
  }
}

// Texts and byte arrays are copied out of `reader`, so the result can outlive the unpacked object.
std::any PrimitiveObjectFormatter::Deserialize(const msgpack::object& reader,
                                               const IFormatterResolver& resolver) const {
  switch (reader.type) {
    case msgpack::type::NIL:
      return {};
    case msgpack::type::BOOLEAN:
      return reader.via.boolean;
    case msgpack::type::POSITIVE_INTEGER:
      return NarrowestUnsigned(reader.via.u64);
    case msgpack::type::NEGATIVE_INTEGER:
      return NarrowestSigned(reader.via.i64);
    case msgpack::type::FLOAT32:
      // The value was widened to double when unpacked. Narrowing it makes the std::any hold a
      // float, which Serialize writes as float32 again.
      return static_cast<float>(reader.via.f64);
    case msgpack::type::FLOAT64:
      return reader.via.f64;
    case msgpack::type::STR:
      return std::string(reader.via.str.ptr, reader.via.str.size);
    case msgpack::type::BIN: {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(reader.via.bin.ptr);
      return std::vector<std::uint8_t>(bytes, bytes + reader.via.bin.size);
    }
    case msgpack::type::ARRAY: {
      std::vector<std::any> list;
      list.reserve(reader.via.array.size);
      for (std::uint32_t i = 0; i < reader.via.array.size; ++i)
        list.push_back(Deserialize(reader.via.array.ptr[i], resolver));
      return list;
    }
    case msgpack::type::MAP: {
      PrimitiveMap pairs;
      pairs.reserve(reader.via.map.size);
      for (std::uint32_t i = 0; i < reader.via.map.size; ++i) {
        // The order in which the two arguments are evaluated does not matter, because each call
        // reads its own unpacked object and not a shared stream.
        pairs.emplace_back(Deserialize(reader.via.map.ptr[i].key, resolver),
                           Deserialize(reader.via.map.ptr[i].val, resolver));
      }
      return pairs;
    }
    default:
      throw alder::InvalidOperationException("Invalid primitive bytes.");
  }
}

}  // namespace CorvidFramework::Serialization
