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
#include <atomic>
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
    const void* const* kept = KeptFormatters(resolver);
    writer.pack_array(static_cast<std::uint32_t>(sizeof...(Members)));
    std::size_t index = 0;
    (WriteMember<Members>(writer, value, resolver, kept, index++), ...);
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
  using MemberValue = typename detail::MemberPointer<decltype(Member)>::Value;

  template <auto Member>
  static void WriteMember(MessagePackWriter& writer, const T& value,
                          const IFormatterResolver& resolver, const void* const* kept,
                          std::size_t index) {
    using V = MemberValue<Member>;
    const IMessagePackFormatter<V>& formatter =
        kept != nullptr ? *static_cast<const IMessagePackFormatter<V>*>(kept[index])
                        : resolver.GetFormatterWithVerify<V>();
    formatter.Serialize(writer, value.*Member, resolver);
  }

  // The members' formatters as the first fixed-answer resolver to ask gave them, or nullptr
  // for any other resolver (which is asked member by member, value by value). A list of
  // records looked its members' formatters up for every record, which cost more than writing
  // them.
  const void* const* KeptFormatters(const IFormatterResolver& resolver) const {
    const IFormatterResolver* owner = _keptFor.load(std::memory_order_acquire);
    if (owner == &resolver) return _kept;
    if (owner != nullptr || !resolver.AnswersAreFixed()) return nullptr;
    if (!_keptFor.compare_exchange_strong(owner, Filling(), std::memory_order_acq_rel))
      return nullptr;
    try {
      std::size_t index = 0;
      ((_kept[index++] = &resolver.GetFormatterWithVerify<MemberValue<Members>>()), ...);
    } catch (...) {
      _keptFor.store(nullptr, std::memory_order_release);
      throw;
    }
    _keptFor.store(&resolver, std::memory_order_release);
    return _kept;
  }
  // Marks the kept formatters as being filled by one thread.
  static const IFormatterResolver* Filling() noexcept {
    return reinterpret_cast<const IFormatterResolver*>(&_fillingTag);
  }
  static inline const char _fillingTag = 0;

  mutable std::atomic<const IFormatterResolver*> _keptFor{nullptr};
  mutable const void* _kept[sizeof...(Members) > 0 ? sizeof...(Members) : 1] = {};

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
