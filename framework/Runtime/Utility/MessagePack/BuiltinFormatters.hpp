/*
 * Chooses one stateless formatter per type at compile time, from the traits of T, and hands out
 * its address as an untyped pointer. Scalars, strings and byte arrays check the kind of the
 * unpacked object themselves. Containers and nullable wrappers ask the resolver they are given for
 * the formatter of what they hold, so nested types recurse through that same resolver. Reading in
 * place with DeserializeInto relies on a target still in its default-constructed state, because
 * nil returns without touching it.
 */
#pragma once
// The formatters of the serializer's resolver for built-in types:
//
//   bool, integers, enums (their integer)    the shortest integer form (as msgpack-cxx packs)
//   float, double                            float32, float64
//   std::string                              str (nil reads as "")
//   std::vector<std::uint8_t>                bin (nil reads as empty)
//   lists, arrays, sets                      array (nil reads as empty)
//   maps                                     map (nil reads as empty)
//   std::optional, shared_ptr, unique_ptr    nil when empty, else the value
//
// Elements, keys and values are written and read by the formatters the resolver in hand finds
// for their types. An integer that does not fit the type it is read into throws the engine's
// OverflowException.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/Runtime/Utility/MessagePack/MessagePackFormatter.hpp"

namespace CorvidFramework::Serialization::detail {

// Picks out std::array for ListFormatter, which can neither resize it nor insert into it.
template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

// True for the three wrappers that test as empty with ! and give their value through *, the two
// operations NullableFormatter needs.
template <class T>
struct IsNullable : std::false_type {};
template <class T>
struct IsNullable<std::optional<T>> : std::true_type {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsNullable<std::unique_ptr<T, D>> : std::true_type {};

// A set has key_type but no mapped_type, so it fails here and is taken as a list.
template <class T>
concept MapLike = requires {
  typename T::key_type;
  typename T::mapped_type;
}
&&std::ranges::input_range<const T>;

// Maps, strings and byte vectors are ranges too; they are ruled out because each has a MessagePack
// form of its own.
template <class T>
concept ListLike =
    std::ranges::input_range<const T> && !MapLike<T> && !std::is_same_v<T, std::string> &&
    !std::is_same_v<T, std::vector<std::uint8_t>> && requires {
  typename T::value_type;
};

// Reads an integer of either sign into N after checking its range, so nothing wraps: 300 into a
// std::uint8_t throws, where a plain cast would give 44.
template <class N>
N ReadInteger(const msgpack::object& reader) {
  if (reader.type == msgpack::type::POSITIVE_INTEGER) {
    if (reader.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
      throw alder::OverflowException();
    return static_cast<N>(reader.via.u64);
  }
  if (reader.type == msgpack::type::NEGATIVE_INTEGER) {
    // An unsigned N has no negative values, so -1 throws without a comparison; for std::int8_t,
    // -128 passes and -129 throws.
    if constexpr (std::is_signed_v<N>) {
      if (reader.via.i64 < static_cast<std::int64_t>(std::numeric_limits<N>::min()))
        throw alder::OverflowException();
      return static_cast<N>(reader.via.i64);
    } else {
      throw alder::OverflowException();
    }
  }
  // Does not return, which is why no return statement follows for nil, reals and other kinds.
  ThrowUnexpected(reader, "an integer");
}

template <class T>
class IntegerFormatter final : public IMessagePackFormatter<T> {
 public:
  void Serialize(MessagePackWriter& writer, const T& value,
                 const IFormatterResolver&) const override {
    if constexpr (std::is_enum_v<T>) {
      writer.pack(static_cast<std::underlying_type_t<T>>(value));
    } else {
      writer.pack(value);
    }
  }
  T Deserialize(const msgpack::object& reader, const IFormatterResolver&) const override {
    if constexpr (std::is_enum_v<T>) {
      // The range checked is that of the underlying type, not of the declared enumerators: 7 read
      // into an enum that declares 0 to 2 is kept as 7.
      return static_cast<T>(ReadInteger<std::underlying_type_t<T>>(reader));
    } else {
      return ReadInteger<T>(reader);
    }
  }
  void DeserializeInto(const msgpack::object& reader, T& value,
                       const IFormatterResolver& resolver) const override {
    // Naming the class makes this a direct call instead of a virtual one.
    value = IntegerFormatter::Deserialize(reader, resolver);
  }
};

class BooleanFormatter final : public IMessagePackFormatter<bool> {
 public:
  void Serialize(MessagePackWriter& writer, const bool& value,
                 const IFormatterResolver&) const override {
    writer.pack(value);
  }
  bool Deserialize(const msgpack::object& reader, const IFormatterResolver&) const override {
    // Numbers are not converted: an integer 0 or 1 throws here, and so does nil.
    if (reader.type != msgpack::type::BOOLEAN) ThrowUnexpected(reader, "a boolean");
    return reader.via.boolean;
  }
  void DeserializeInto(const msgpack::object& reader, bool& value,
                       const IFormatterResolver& resolver) const override {
    value = BooleanFormatter::Deserialize(reader, resolver);
  }
};

// Integers read into reals too, as the managed reader allows.
template <class T>
T ReadReal(const msgpack::object& reader) {
  switch (reader.type) {
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
      // msgpack-cxx keeps both float widths in the f64 member, so one read serves both kinds.
      return static_cast<T>(reader.via.f64);
    case msgpack::type::POSITIVE_INTEGER:
      // Large integers round to what T can hold: 16777217 read into a float becomes 16777216.
      return static_cast<T>(reader.via.u64);
    case msgpack::type::NEGATIVE_INTEGER:
      return static_cast<T>(reader.via.i64);
    default:
      ThrowUnexpected(reader, "a real");
  }
}

template <class T>
class RealFormatter final : public IMessagePackFormatter<T> {
 public:
  void Serialize(MessagePackWriter& writer, const T& value,
                 const IFormatterResolver&) const override {
    if constexpr (std::is_same_v<T, float>) {
      writer.WriteSingle(value);
    } else {
      writer.WriteDouble(static_cast<double>(value));
    }
  }
  T Deserialize(const msgpack::object& reader, const IFormatterResolver&) const override {
    return ReadReal<T>(reader);
  }
  void DeserializeInto(const msgpack::object& reader, T& value,
                       const IFormatterResolver&) const override {
    value = ReadReal<T>(reader);
  }
};

class StringFormatter final : public IMessagePackFormatter<std::string> {
 public:
  void Serialize(MessagePackWriter& writer, const std::string& value,
                 const IFormatterResolver&) const override {
    writer.WriteString(value);
  }
  std::string Deserialize(const msgpack::object& reader,
                          const IFormatterResolver& resolver) const override {
    std::string value;
    DeserializeInto(reader, value, resolver);
    return value;
  }
  void DeserializeInto(const msgpack::object& reader, std::string& value,
                       const IFormatterResolver&) const override {
    // Leaves value alone, which reads as empty only because the caller passes a
    // default-constructed string.
    if (reader.type == msgpack::type::NIL) return;
    if (reader.type != msgpack::type::STR) ThrowUnexpected(reader, "a str");
    // Pointer and length are both given, so zero bytes inside the text are kept, and the copy no
    // longer depends on the unpacked object.
    value.assign(reader.via.str.ptr, reader.via.str.size);
  }
};

class ByteArrayFormatter final : public IMessagePackFormatter<std::vector<std::uint8_t>> {
 public:
  void Serialize(MessagePackWriter& writer, const std::vector<std::uint8_t>& value,
                 const IFormatterResolver&) const override {
    writer.pack_bin(static_cast<std::uint32_t>(value.size()));
    // The body must have exactly the length just announced, since a reader counts its bytes from
    // the header.
    writer.pack_bin_body(reinterpret_cast<const char*>(value.data()),
                         static_cast<std::uint32_t>(value.size()));
  }
  std::vector<std::uint8_t> Deserialize(const msgpack::object& reader,
                                        const IFormatterResolver&) const override {
    if (reader.type == msgpack::type::NIL) return {};
    if (reader.type != msgpack::type::BIN) ThrowUnexpected(reader, "a bin");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(reader.via.bin.ptr);
    // Copies the bytes out, so the result does not point into the unpacked object's memory.
    return {bytes, bytes + reader.via.bin.size};
  }
};

// Adds no marker around a value: an optional holding 5 is written as plain 5. Sharing is not
// recorded, so two shared_ptrs to one object are written twice and read back as two objects.
template <class T>
class NullableFormatter final : public IMessagePackFormatter<T> {
  using Value = std::remove_cvref_t<decltype(*std::declval<T&>())>;

 public:
  void Serialize(MessagePackWriter& writer, const T& value,
                 const IFormatterResolver& resolver) const override {
    if (!value) {
      writer.pack_nil();
    } else {
      resolver.GetFormatterWithVerify<Value>().Serialize(writer, *value, resolver);
    }
  }
  T Deserialize(const msgpack::object& reader, const IFormatterResolver& resolver) const override {
    if (reader.type == msgpack::type::NIL) return T{};
    Value value = resolver.GetFormatterWithVerify<Value>().Deserialize(reader, resolver);
    // std::optional has a value_type and takes the value itself; the smart pointers have
    // element_type instead and need a heap object to own.
    if constexpr (IsNullable<T>::value && !requires { typename T::value_type; }) {
      return T(new Value(std::move(value)));
    } else {
      return T(std::move(value));
    }
  }
};

template <class T>
class ListFormatter final : public IMessagePackFormatter<T> {
  using Element = typename T::value_type;

 public:
  void Serialize(MessagePackWriter& writer, const T& value,
                 const IFormatterResolver& resolver) const override {
    // Looked up once for the whole list rather than once per item.
    const auto& element = resolver.GetFormatterWithVerify<Element>();
    // The array header comes before the items, so they are counted first; distance also works for
    // a range without size().
    writer.pack_array(static_cast<std::uint32_t>(std::ranges::distance(value)));
    for (const auto& item : value) element.Serialize(writer, item, resolver);
  }
  T Deserialize(const msgpack::object& reader, const IFormatterResolver& resolver) const override {
    // Value-initialised, so the elements of a std::array of numbers start at 0 instead of being
    // indeterminate.
    T result{};
    DeserializeInto(reader, result, resolver);
    return result;
  }
  void DeserializeInto(const msgpack::object& reader, T& result,
                       const IFormatterResolver& resolver) const override {
    if (reader.type == msgpack::type::NIL) return;
    if (reader.type != msgpack::type::ARRAY) ThrowUnexpected(reader, "an array");
    const auto& element = resolver.GetFormatterWithVerify<Element>();
    const msgpack::object_array& items = reader.via.array;
    // For a std::array of 3, an array of five items fills it from the first three, and one of two
    // items leaves the third element as it was.
    if constexpr (IsStdArray<T>::value) {
      // As many elements as both sides have; the rest keep their default.
      for (std::size_t i = 0; i < result.size() && i < items.size; ++i)
        element.DeserializeInto(items.ptr[i], result[i], resolver);
    } else if constexpr (requires {
                           result.resize(items.size);
                           element.DeserializeInto(items.ptr[0], result[0], resolver);
                         }) {
      // Elements made in place, then filled: no temporary per element.
      result.resize(items.size);
      // On an empty result, resize has just value-initialised each element, which is the state
      // DeserializeInto expects.
      for (std::uint32_t i = 0; i < items.size; ++i)
        element.DeserializeInto(items.ptr[i], result[i], resolver);
    } else {
      for (std::uint32_t i = 0; i < items.size; ++i) {
        // std::vector<bool> comes here because its operator[] gives a proxy that cannot bind to
        // bool&, and std::list because it has no operator[]. Sets have no push_back and take the
        // other branch.
        if constexpr (requires { result.push_back(element.Deserialize(items.ptr[i], resolver)); }) {
          result.push_back(element.Deserialize(items.ptr[i], resolver));
        } else {
          // A std::set drops repeats without an error: the items 3, 3, 5 give two elements.
          result.insert(element.Deserialize(items.ptr[i], resolver));
        }
      }
    }
  }
};

template <class T>
class MapFormatter final : public IMessagePackFormatter<T> {
  using Key = std::remove_cv_t<typename T::key_type>;
  using Mapped = typename T::mapped_type;

 public:
  void Serialize(MessagePackWriter& writer, const T& value,
                 const IFormatterResolver& resolver) const override {
    const auto& key = resolver.GetFormatterWithVerify<Key>();
    const auto& mapped = resolver.GetFormatterWithVerify<Mapped>();
    writer.pack_map(static_cast<std::uint32_t>(value.size()));
    // Pairs go out in the map's own iteration order: sorted by key for std::map, in no promised
    // order for std::unordered_map.
    for (const auto& [k, v] : value) {
      key.Serialize(writer, k, resolver);
      mapped.Serialize(writer, v, resolver);
    }
  }
  T Deserialize(const msgpack::object& reader, const IFormatterResolver& resolver) const override {
    T result;
    if (reader.type == msgpack::type::NIL) return result;
    if (reader.type != msgpack::type::MAP) ThrowUnexpected(reader, "a map");
    const auto& key = resolver.GetFormatterWithVerify<Key>();
    const auto& mapped = resolver.GetFormatterWithVerify<Mapped>();
    const msgpack::object_map& pairs = reader.via.map;
    for (std::uint32_t i = 0; i < pairs.size; ++i) {
      // When a key is repeated the last pair wins: "a" with 1 and then "a" with 2 leaves 2.
      result.insert_or_assign(key.Deserialize(pairs.ptr[i].key, resolver),
                              mapped.Deserialize(pairs.ptr[i].val, resolver));
    }
    return result;
  }
};

// The built-in formatter of T, or nullptr when T is not a built-in kind.
template <class T>
const void* BuiltinFormatterOf() {
  // bool must be tested before the integers, because it is an integral type as well and would be
  // packed as a number. Each branch keeps one function-local static per T, made on first use and
  // shared by all threads, so a formatter added here must hold no changing state.
  if constexpr (std::is_same_v<T, bool>) {
    static const BooleanFormatter formatter;
    return &formatter;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    static const IntegerFormatter<T> formatter;
    return &formatter;
  } else if constexpr (std::is_floating_point_v<T>) {
    static const RealFormatter<T> formatter;
    return &formatter;
  } else if constexpr (std::is_same_v<T, std::string>) {
    static const StringFormatter formatter;
    return &formatter;
  } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
    static const ByteArrayFormatter formatter;
    return &formatter;
  } else if constexpr (IsNullable<T>::value) {
    static const NullableFormatter<T> formatter;
    return &formatter;
  } else if constexpr (MapLike<T>) {
    static const MapFormatter<T> formatter;
    return &formatter;
  } else if constexpr (ListLike<T>) {
    static const ListFormatter<T> formatter;
    return &formatter;
  } else {
    // Not an error yet: the type may name its own formatter or be known to another resolver, and
    // GetFormatterWithVerify throws if none answers.
    return nullptr;
  }
}

}  // namespace CorvidFramework::Serialization::detail
