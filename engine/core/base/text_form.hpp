#pragma once
// The text form of a value: what the managed `ToString()` would give, and what `{0}` prints in
// alder::Format. This is the one place a value's text form is defined.
//
//   integers         "42", "-7"
//   float, double    shortest text that reads back the same: 0.1f -> "0.1", 1.0 -> "1",
//                    1e20 -> "1E+20" (see number_format.hpp)
//   bool             "True" / "False"
//   char             the character
//   strings          as they are; a null `const char*` gives ""
//   nullptr, empty optional, null pointer or shared_ptr    ""
//   enums            the underlying number (give an enum a ToText overload to print names)
//   a type with a `ToString() const` member                that text
//   std::any         through the registry below; empty gives "", an unregistered type its
//                    demangled C++ name (as the managed Object.ToString() gives the type name)
//
// Extension point: declare `std::string ToText(const YourType&)` in YourType's namespace; it is
// found by argument-dependent lookup and wins over the ToString() member. For format strings
// (`{0:F2}`), numbers use the numeric formats, a type with `ToString(std::string_view) const`
// (DateTime, TimeSpan) gets the format passed through, and a type may instead declare
// `std::string ToText(const YourType&, std::string_view format)`. Other types ignore the format.
//
// alder::ToText itself is a function object that performs that lookup, so `alder::ToText(x)`
// and an unqualified `ToText(x)` find the same overloads. Types of namespace alder cannot add
// overloads named ToText there (the name is taken): give them a ToString() member.
#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/core/base/number_format.hpp"

namespace alder {

// The built-in forms. Inside this namespace an unqualified ToText finds these overloads and, by
// argument-dependent lookup, those declared beside the argument's type.
namespace text_forms {

template <class T>
concept CharacterType = std::is_same_v<T, char> || std::is_same_v<T, wchar_t> ||
    std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;
template <class T>
concept NumberType = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !CharacterType<T>;
template <class T>
concept HasToString = requires(const T& v) {
  { v.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasFormattedToString = requires(const T& v, std::string_view format) {
  { v.ToString(format) } -> std::convertible_to<std::string>;
};

template <NumberType T>
std::string NumberText(T value, std::string_view format) {
  if constexpr (std::is_same_v<T, float>) {
    return detail::FormatSingle(value, format);
  } else if constexpr (std::is_floating_point_v<T>) {
    return detail::FormatDouble(static_cast<double>(value), format);
  } else {
    if (format.empty()) return std::to_string(value);
    if constexpr (std::is_signed_v<T>)
      return detail::FormatSignedInteger(value, sizeof(T), format);
    else
      return detail::FormatUnsignedInteger(value, sizeof(T), format);
  }
}

std::string AnyText(const std::any& value, std::string_view format);

std::string ToText(bool value);
std::string ToText(char value);
std::string ToText(std::string_view value);
std::string ToText(const char* value);
inline std::string ToText(const std::string& value) { return value; }
inline std::string ToText(std::nullptr_t) { return {}; }

template <NumberType T>
std::string ToText(T value) {
  return NumberText(value, {});
}
template <class T>
requires std::is_enum_v<T> std::string ToText(T value) {
  return ToText(static_cast<std::underlying_type_t<T>>(value));
}
template <class T>
requires HasToString<T> std::string ToText(const T& value) { return value.ToString(); }
// A template so that nothing converts to std::any by accident.
template <class T>
requires std::same_as<T, std::any> std::string ToText(const T& value) { return AnyText(value, {}); }
template <class T>
requires requires(const T& v) { ToText(v); }
std::string ToText(const std::optional<T>& value) { return value ? ToText(*value) : std::string(); }
template <class T>
requires(!CharacterType<std::remove_cv_t<T>>) && requires(const T& v) { ToText(v); }
std::string ToText(const T* value) { return value ? ToText(*value) : std::string(); }
template <class T>
requires requires(const T& v) { ToText(v); }
std::string ToText(const std::shared_ptr<T>& value) {
  return value ? ToText(*value) : std::string();
}

// With a format string.
template <NumberType T>
std::string ToText(T value, std::string_view format) {
  return NumberText(value, format);
}
template <class T>
requires HasFormattedToString<T> std::string ToText(const T& value, std::string_view format) {
  return value.ToString(format);
}
template <class T>
requires std::same_as<T, std::any> std::string ToText(const T& value, std::string_view format) {
  return AnyText(value, format);
}

template <class T>
concept Plain = requires(const T& v) {
  { ToText(v) } -> std::convertible_to<std::string>;
};
template <class T>
concept Formatted = requires(const T& v, std::string_view format) {
  { ToText(v, format) } -> std::convertible_to<std::string>;
};

template <class T>
std::string PlainText(const T& value) {
  return ToText(value);
}
// The text of a format item: the formatted form where the type has one, else the plain one.
template <class T>
std::string FormattedText(const T& value, std::string_view format) {
  if constexpr (Formatted<T>)
    return ToText(value, format);
  else
    return ToText(value);
}

}  // namespace text_forms

namespace detail {
struct ToTextFunction {
  template <class T>
  requires text_forms::Plain<T> std::string operator()(const T& value) const {
    return text_forms::PlainText(value);
  }
  template <class T>
  requires text_forms::Plain<T> std::string operator()(const T& value,
                                                       std::string_view format) const {
    return text_forms::FormattedText(value, format);
  }
};

using AnyTextForm = std::function<std::string(const std::any& value, std::string_view format)>;
void RegisterAnyTextForm(std::type_index type, AnyTextForm form);
// Keeps a form registered earlier (a caller's own wins over a default).
void RegisterAnyTextFormIfAbsent(std::type_index type, AnyTextForm form);
}  // namespace detail

// ToText(value) and ToText(value, format); see the top of this file.
inline constexpr detail::ToTextFunction ToText{};

// A type has a text form when ToText finds an overload for it (ours or one found by ADL).
template <class T>
concept Textable = text_forms::Plain<T>;

// Teaches the std::any text form about T, with a function of your own (format strings are then
// ignored) or, without one, with T's own text form. Registering a type again replaces the
// earlier form. The built-in number, string, bool, char, DateTime and TimeSpan forms are
// registered from the start.
template <class T>
void RegisterTextForm(std::function<std::string(const T&)> form) {
  detail::RegisterAnyTextForm(typeid(T),
                              [form = std::move(form)](const std::any& value, std::string_view) {
                                return form(*std::any_cast<T>(&value));
                              });
}
template <Textable T>
void RegisterTextForm() {
  detail::RegisterAnyTextForm(typeid(T), [](const std::any& value, std::string_view format) {
    return text_forms::FormattedText(*std::any_cast<T>(&value), format);
  });
}

// T's own text form for the std::any form, unless one is registered already; once per T. The
// reflection registers it for each field's type, so a field read into std::any prints its
// value, not its type's name.
template <Textable T>
void RegisterDefaultTextForm() {
  [[maybe_unused]] static const bool once = [] {
    detail::RegisterAnyTextFormIfAbsent(
        typeid(T), [](const std::any& value, std::string_view format) {
          return text_forms::FormattedText(*std::any_cast<T>(&value), format);
        });
    return true;
  }();
}

}  // namespace alder
