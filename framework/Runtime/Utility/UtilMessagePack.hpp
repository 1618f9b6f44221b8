#pragma once
// Util::MessagePack: the framework's one door to MessagePack bytes (the HTTP cache's index file
// uses it). The serializer behind it (MessagePack/MessagePackSerializer.hpp) finds a formatter
// per type through a chain of resolvers; Initialize puts the caller's resolvers at the head of
// that chain, ahead of the serializer's own ones for built-in types, types that name their
// formatter, untyped values and the engine's value types.
//
//   Util::MessagePack::Initialize({std::make_shared<CacheResolver>()});   // at start-up
//   std::vector<std::uint8_t> bytes = Util::MessagePack::Serialize(index);
//   auto again = Util::MessagePack::Deserialize<CacheIndex>(bytes);
//
// SerializeUnsafe writes into the calling thread's reused 65,536-byte buffer and hands back a
// segment of it without copying: store or send segment.Value(), never segment.Array(), whose
// tail past the value holds what earlier serializations left. The segment is valid until the
// thread serializes again. Serialize gives an exact copy.
//
// Errors are the serializer's (see its header) and reach the caller unchanged.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Runtime/Utility/MessagePack/ArrayRecordFormatter.hpp"
#include "framework/Runtime/Utility/MessagePack/CompositeResolver.hpp"
#include "framework/Runtime/Utility/MessagePack/MessagePackSerializer.hpp"

namespace CorvidFramework::Util {

class MessagePack {
 public:
  MessagePack() = delete;

  // The chain `customResolvers` (in order), then the built-in, attribute, untyped-value and
  // engine-value resolvers, registered with the composite resolver, which becomes the default.
  // Throws InvalidOperationException "Register must call on startup(before use
  // GetFormatter<T>)." once the composite has served a formatter. Start-up only.
  static void Initialize(
      const std::vector<std::shared_ptr<const Serialization::IFormatterResolver>>& customResolvers);

  template <class T>
  static std::vector<std::uint8_t> Serialize(const T& obj) {
    return Serialization::MessagePackSerializer::Serialize(obj);
  }

  template <class T>
  static Serialization::MessagePackSegment SerializeUnsafe(const T& obj) {
    return Serialization::MessagePackSerializer::SerializeUnsafe(obj);
  }

  // The first value of `bytes`; bytes after it are ignored (a segment's whole Array() reads too).
  template <class T>
  static T Deserialize(std::span<const std::uint8_t> bytes) {
    return Serialization::MessagePackSerializer::Deserialize<T>(bytes);
  }

  template <class T>
  static std::string ToJson(const T& obj) {
    return BytesToJson(SerializeUnsafe(obj).Value());
  }

  static std::string BytesToJson(std::span<const std::uint8_t> jsonBytes);
  static std::vector<std::uint8_t> JsonToBytes(std::string_view json);

  template <class T>
  static T JsonToObject(std::string_view json) {
    return Deserialize<T>(JsonToBytes(json));
  }
};

}  // namespace CorvidFramework::Util
