#pragma once
// Reading a std::any as a given type, with the conversions by-name calls allow: between
// arithmetic types, integers to enums, C strings to std::string, and an empty std::any to a
// value-initialised value. Shared by field writes and
// method arguments so both accept exactly the same values.
#include <any>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/reflection/reflection_errors.hpp"

namespace alder::detail {

template <class... Ts>
struct TypeList {};

using ArithmeticTypes =
    TypeList<bool, char, signed char, unsigned char, wchar_t, char8_t, char16_t, char32_t, short,
             unsigned short, int, unsigned, long, unsigned long, long long, unsigned long long,
             float, double, long double>;

template <class T>
inline constexpr bool kConvertible =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;

// False where the C++ conversion would be undefined: a floating value outside the target's range.
template <class To, class From>
bool FitsIn(From value) {
  if constexpr (std::is_floating_point_v<From> && std::is_integral_v<To> &&
                !std::is_same_v<To, bool>) {
    if (!std::isfinite(value)) return false;
    const long double whole = std::trunc(static_cast<long double>(value));
    return whole >= static_cast<long double>(std::numeric_limits<To>::lowest()) &&
           whole <= static_cast<long double>(std::numeric_limits<To>::max());
  } else if constexpr (std::is_floating_point_v<From> && std::is_floating_point_v<To> &&
                       sizeof(To) < sizeof(From)) {
    return !std::isfinite(value) ||
           std::fabs(value) <= static_cast<From>(std::numeric_limits<To>::max());
  } else {
    return true;
  }
}

template <class To, class From>
bool ConvertNumber(From value, To& out) {
  if constexpr (std::is_enum_v<To>) {
    if constexpr (std::is_integral_v<From> && !std::is_same_v<From, bool>) {
      out = static_cast<To>(static_cast<std::underlying_type_t<To>>(value));
      return true;
    } else {
      return false;
    }
  } else {
    if (!FitsIn<To>(value)) return false;
    out = static_cast<To>(value);
    return true;
  }
}

template <class To, class... From>
bool ConvertFromArithmetic(const std::any& value, To& out, TypeList<From...>) {
  bool converted = false;
  const auto attempt = [&](const auto* held) {
    if (held) converted = ConvertNumber(*held, out);
    return held != nullptr;
  };
  (attempt(std::any_cast<From>(&value)) || ...);
  return converted;
}

// The value held by `value` as a T (kConvertible<T>), converted when it holds another type.
template <class T>
T ConvertAny(const std::any& value) {
  static_assert(kConvertible<T>);
  if constexpr (std::is_same_v<T, std::string>) {
    if (const auto* text = std::any_cast<const char*>(&value))
      return *text ? std::string(*text) : std::string();
    if (const auto* text = std::any_cast<char*>(&value))
      return *text ? std::string(*text) : std::string();
    if (const auto* text = std::any_cast<std::string_view>(&value)) return std::string(*text);
  } else {
    T out{};
    if (ConvertFromArithmetic(value, out, ArithmeticTypes{})) return out;
  }
  ThrowCannotConvert(value.type(), typeid(T));
}

// `value` read as a const T: the held object itself when the types match, a pointed-to or
// referenced object for class types, a value-initialised T when `value` is empty (as a null
// argument passes a zero value), otherwise a converted copy kept here.
template <class T>
class AnyValue {
  static constexpr bool kStorable = std::is_default_constructible_v<T> && !std::is_abstract_v<T>;

 public:
  explicit AnyValue(const std::any& value) {
    if ((_held = std::any_cast<T>(&value))) return;
    if constexpr (std::is_class_v<T>) {
      if ((_held = Referenced(value))) return;
    }
    if constexpr (kStorable) {
      if (!value.has_value()) {
        _stored.emplace();
        return;
      }
    }
    if constexpr (kConvertible<T>) {
      _stored.emplace(ConvertAny<T>(value));
    } else {
      ThrowCannotConvert(value.type(), typeid(T));
    }
  }
  const T& get() const noexcept {
    if constexpr (kStorable) {
      if (_stored) return *_stored;
    }
    return *_held;
  }

 private:
  struct NoStorage {};

  static const T* Referenced(const std::any& value) noexcept {
    if (const auto* p = std::any_cast<T*>(&value)) return *p;
    if (const auto* p = std::any_cast<const T*>(&value)) return *p;
    if (const auto* r = std::any_cast<std::reference_wrapper<T>>(&value)) return &r->get();
    if (const auto* r = std::any_cast<std::reference_wrapper<const T>>(&value)) return &r->get();
    return nullptr;
  }

  const T* _held = nullptr;
  [[no_unique_address]] std::conditional_t<kStorable, std::optional<T>, NoStorage> _stored;
};

// `value` read as a T the callee may modify: only a non-null T* or a std::reference_wrapper<T>
// names an object the caller owns.
template <class T>
class AnyMutableRef {
 public:
  explicit AnyMutableRef(const std::any& value) {
    if (const auto* p = std::any_cast<T*>(&value))
      _target = *p;
    else if (const auto* r = std::any_cast<std::reference_wrapper<T>>(&value))
      _target = &r->get();
    if (!_target) ThrowCannotConvert(value.type(), typeid(T), "&");
  }
  T& get() const noexcept { return *_target; }

 private:
  T* _target = nullptr;
};

}  // namespace alder::detail
