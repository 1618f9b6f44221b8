#pragma once
// Conversions of convertible values (numbers, Booleans, characters, texts, date-times,
// decimals and listed enumerations) to a type named at run time or as a template argument.
// A value travels in a std::any, the managed object: an empty std::any is null.
//
//   IConvertibleExts::ConvertTo<int>(std::string(" 42 "));                // 42
//   IConvertibleExts::ConvertTo<game::Weapon>(std::string("Bow"));         // Weapon::Bow
//   IConvertibleExts::TryConvertTo<int>(std::string("12.5"), -1);          // -1
//
// Steps, in order: a null value gives null (an empty std::any); an enumeration target (listed
// with CORVID_ENUM) parses the value's invariant text as a member name or number; a
// std::optional<U> target converts to U (the result holds a U, as a boxed managed nullable
// does); any other target goes through the general conversion of ChangeType.hpp, which says
// which pairs convert and which errors they raise.
//
// TryConvertTo<T>(value, result) is the out form: a non-const T variable as the second
// argument receives the result; a constant or temporary there is the default value of the
// third form.
#include <any>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
}  // namespace detail

class IConvertibleExts {
 public:
  IConvertibleExts() = delete;

  static std::any ConvertTo(const std::any& value, std::type_index type);

  // A null value with a T other than std::optional throws NullReferenceException: only an
  // optional can hold the managed null.
  template <class T>
  static T ConvertTo(const std::any& value) {
    if constexpr (std::is_same_v<T, std::any>) {
      return value;
    } else if constexpr (detail::IsOptional<T>::value) {
      using U = typename T::value_type;
      if (!value.has_value()) return std::nullopt;
      return T(std::any_cast<U>(ConvertTo(value, typeid(U))));
    } else {
      if (!value.has_value()) throw alder::NullReferenceException();
      return std::any_cast<T>(ConvertTo(value, typeid(T)));
    }
  }

  // True and the converted value; on any error false and a null `result`.
  static bool TryConvertTo(const std::any& value, std::type_index type, std::any& result);

  // True and the converted value; on any error false and the default T.
  template <class T>
  static bool TryConvertTo(const std::any& value, T& result) {
    try {
      result = ConvertTo<T>(value);
      return true;
    } catch (...) {
      result = T{};
      return false;
    }
  }

  // The converted value, or `defaultValue` on any error.
  template <class T>
  static T TryConvertTo(const std::any& value, const T& defaultValue) {
    T result{};
    return TryConvertTo<T>(value, result) ? result : defaultValue;
  }
};

}  // namespace CorvidFramework
