#pragma once
// The formatter of untyped values (std::any), which the serializer's resolver for untyped
// primitive values serves.
//
// Written: an empty std::any as nil; bool; every integer type (shortest form); float as
// float32, double as float64; std::string and const char* as str; std::vector<std::uint8_t>
// as bin; std::vector<std::any> as array; PrimitiveMap and std::map<std::string, std::any> as
// map. Any other content throws InvalidOperationException
// "Not supported primitive object resolver. type:{type}".
//
// Read: nil as an empty std::any; bool; an integer as the narrowest of std::uint8_t,
// std::uint16_t, std::uint32_t, std::uint64_t (non-negative) or std::int8_t ... std::int64_t
// (negative) that holds it, which is the type the compact writers chose; float32 as float,
// float64 as double; str as std::string; bin as std::vector<std::uint8_t>; array as
// std::vector<std::any>; map as PrimitiveMap (pairs in stored order). An ext value throws
// InvalidOperationException "Invalid primitive bytes.".
#include <any>
#include <utility>
#include <vector>

#include "framework/Runtime/Utility/MessagePack/MessagePackFormatter.hpp"

namespace CorvidFramework::Serialization {

using PrimitiveMap = std::vector<std::pair<std::any, std::any>>;

class PrimitiveObjectFormatter final : public IMessagePackFormatter<std::any> {
 public:
  void Serialize(MessagePackWriter& writer, const std::any& value,
                 const IFormatterResolver& resolver) const override;
  std::any Deserialize(const msgpack::object& reader,
                       const IFormatterResolver& resolver) const override;
};

namespace detail {
template <class T>
const void* PrimitiveObjectFormatterOf() {
  if constexpr (std::is_same_v<T, std::any>) {
    static const PrimitiveObjectFormatter formatter;
    return static_cast<const IMessagePackFormatter<std::any>*>(&formatter);
  } else {
    return nullptr;
  }
}
}  // namespace detail

}  // namespace CorvidFramework::Serialization
