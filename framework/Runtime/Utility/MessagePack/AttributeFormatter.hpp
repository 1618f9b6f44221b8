#pragma once
// Types that name their own formatter, as a class attribute would: a nested alias
//
//   struct CacheEntry {
//     ...
//     using MessagePackFormatter = CacheEntryFormatter;
//   };
//
// or, for a type that cannot be changed, a specialisation of MessagePackFormatterOf. The named
// formatter must derive from IMessagePackFormatter<T> and be default-constructible; one
// instance serves the whole process.
#include <type_traits>

#include "framework/Runtime/Utility/MessagePack/MessagePackFormatter.hpp"

namespace CorvidFramework::Serialization {

template <class T>
struct MessagePackFormatterOf {};

namespace detail {

template <class T>
concept NamesNestedFormatter = requires {
  typename T::MessagePackFormatter;
};
template <class T>
concept NamesFormatterByTrait = requires {
  typename MessagePackFormatterOf<T>::type;
};

template <class T>
const void* AttributeFormatterOf() {
  if constexpr (NamesFormatterByTrait<T>) {
    using Formatter = typename MessagePackFormatterOf<T>::type;
    static_assert(std::is_base_of_v<IMessagePackFormatter<T>, Formatter>,
                  "the named formatter must format T");
    static const Formatter formatter;
    return static_cast<const IMessagePackFormatter<T>*>(&formatter);
  } else if constexpr (NamesNestedFormatter<T>) {
    using Formatter = typename T::MessagePackFormatter;
    static_assert(std::is_base_of_v<IMessagePackFormatter<T>, Formatter>,
                  "the named formatter must format T");
    static const Formatter formatter;
    return static_cast<const IMessagePackFormatter<T>*>(&formatter);
  } else {
    return nullptr;
  }
}

}  // namespace detail

}  // namespace CorvidFramework::Serialization
