#pragma once
// Value types known to hold no object reference, so that Instantiate can skip their fields
// when it rewrites references. Specialise kPlainValue<T> = true for other such types.
#include <string>
#include <type_traits>

namespace alder {

template <class T>
inline constexpr bool kPlainValue = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <>
inline constexpr bool kPlainValue<std::string> = true;

}  // namespace alder
