#pragma once
// A formatter for a record kept as a MessagePack array of its members, in the order listed:
//
//   struct Entry {
//     std::string url;
//     std::int64_t size = 0;
//     using MessagePackFormatter = ArrayRecordFormatter<Entry, &Entry::url, &Entry::size>;
//   };
//
// Reading takes the members the array has, in order; members past its end keep the values of
// the record's constructor and elements past the last member are ignored, so a record may grow
// at its end. nil reads as a default record.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "framework/Runtime/Utility/MessagePack/MessagePackFormatter.hpp"

namespace CorvidFramework::Serialization {

namespace detail {
template <class M>
struct MemberPointer;
template <class C, class V>
struct MemberPointer<V C::*> {
  using Value = V;
};
}  // namespace detail

template <class T, auto... Members>
class ArrayRecordFormatter : public IMessagePackFormatter<T> {
 public:
  void Serialize(MessagePackWriter& writer, const T& value,
                 const IFormatterResolver& resolver) const override {
    writer.pack_array(static_cast<std::uint32_t>(sizeof...(Members)));
    (WriteMember<Members>(writer, value, resolver), ...);
  }

  T Deserialize(const msgpack::object& reader, const IFormatterResolver& resolver) const override {
    T value{};
    DeserializeInto(reader, value, resolver);
    return value;
  }

  void DeserializeInto(const msgpack::object& reader, T& value,
                       const IFormatterResolver& resolver) const override {
    if (reader.type == msgpack::type::NIL) return;
    if (reader.type != msgpack::type::ARRAY) detail::ThrowUnexpected(reader, "an array");
    std::size_t index = 0;
    (ReadMember<Members>(reader.via.array, index++, value, resolver), ...);
  }

 private:
  template <auto Member>
  static void WriteMember(MessagePackWriter& writer, const T& value,
                          const IFormatterResolver& resolver) {
    using V = typename detail::MemberPointer<decltype(Member)>::Value;
    resolver.GetFormatterWithVerify<V>().Serialize(writer, value.*Member, resolver);
  }

  template <auto Member>
  static void ReadMember(const msgpack::object_array& items, std::size_t index, T& value,
                         const IFormatterResolver& resolver) {
    using V = typename detail::MemberPointer<decltype(Member)>::Value;
    if (index < items.size)
      resolver.GetFormatterWithVerify<V>().DeserializeInto(items.ptr[index], value.*Member,
                                                           resolver);
  }
};

}  // namespace CorvidFramework::Serialization
