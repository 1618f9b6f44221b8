#pragma once
// Util::Assert: one-line argument guards that throw a fixed-text error, or branch to the
// caller's callbacks instead of an if written by hand.
//
//   Util::Assert::NotNull(target);                          // ArgumentNullException when absent
//   Util::Assert::State(count > 0, "count must be positive");
//   Util::Assert::NotNull(target, [&] { Use(target); }, [] { LogCorvid::LogError("no target"); });
//   Util::Assert::IsAssignable<Base, Derived>(derived, [](const Derived& d) { ... });
//
// "Absent" is a null reference only: a null pointer or smart pointer, an empty std::optional,
// std::any, std::function or delegate, an engine handle never assigned. An assigned handle to a
// destroyed engine object counts as present (no engine null test here). Plain values are never
// absent.
//
// A callback runs only when given (a non-empty delegate), synchronously on the caller's thread;
// what it throws reaches the caller, except inside ExceptionCatcher. Every error carries its
// fixed text as its message.
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/base/delegate.hpp"
#include "engine/core/base/text_form.hpp"

namespace CorvidFramework::Util {

namespace detail {

template <class T>
bool IsAbsent(const T& obj) {
  if constexpr (std::is_null_pointer_v<T>) {
    return true;
  } else if constexpr (requires { obj.IsAssigned(); }) {
    return !obj.IsAssigned();
  } else if constexpr (requires { obj.has_value(); }) {
    return !obj.has_value();
  } else if constexpr (std::is_pointer_v<T>) {
    return obj == nullptr;
  } else if constexpr (std::is_constructible_v<bool, const T&> && requires { obj == nullptr; }) {
    // Smart pointers, std::function, delegates. The bool test keeps out texts, whose
    // comparison with nullptr would read a null C string.
    return obj == nullptr;
  } else {
    return false;
  }
}

// The test of Util.Assembly: `Super` is assignable from `Sub` when it is that type or one of
// its bases (interfaces are bases here).
template <class Super, class Sub>
inline constexpr bool kAssignableFrom =
    std::is_same_v<std::remove_cvref_t<Super>, std::remove_cvref_t<Sub>> ||
    std::is_base_of_v<std::remove_cvref_t<Super>, std::remove_cvref_t<Sub>>;

[[noreturn]] void ThrowAssertArgumentNull(std::string text);
[[noreturn]] void ThrowAssertState(std::string message);
[[noreturn]] void ThrowAssertNullHandler();
// "SuperType : " + full name + "unssignable from subType : " + full name.
[[noreturn]] void ThrowUnassignable(const std::type_info& superType, const std::type_info& subType);

}  // namespace detail

class Assert {
 public:
  using Action = alder::Action<>;

  Assert() = delete;

  // Throws "objectisEmpty !" when absent.
  template <class T>
  static void NotNull(const T& obj) {
    if (detail::IsAbsent(obj)) detail::ThrowAssertArgumentNull("objectisEmpty !");
  }
  // Throws the text of `message` when absent.
  template <class T, class Message>
  requires(
      alder::Textable<Message> &&
      !std::is_convertible_v<const Message&, Action>) static void NotNull(const T& obj,
                                                                          const Message& message) {
    if (detail::IsAbsent(obj)) detail::ThrowAssertArgumentNull(alder::ToText(message));
  }
  // Throws "objectis null !" when absent; otherwise runs the callback.
  template <class T>
  static void NotNull(const T& obj, const Action& notNullCallBack) {
    if (detail::IsAbsent(obj)) detail::ThrowAssertArgumentNull("objectis null !");
    Run(notNullCallBack);
  }
  // Never throws.
  template <class T>
  static void NotNull(const T& obj, const Action& notNullCallBack, const Action& nullCallBack) {
    Run(detail::IsAbsent(obj) ? nullCallBack : notNullCallBack);
  }

  template <class T>
  static bool IsNull(const T& obj) {
    return detail::IsAbsent(obj);
  }
  template <class T>
  static void IsNull(const T& obj, const Action& nullCallBack) {
    if (detail::IsAbsent(obj)) Run(nullCallBack);
  }
  template <class T>
  static void IsNull(const T& obj, const Action& nullCallBack, const Action& notNullCallBack) {
    Run(detail::IsAbsent(obj) ? nullCallBack : notNullCallBack);
  }

  // False throws a plain alder::Exception: "this state must be true", or `message`.
  static void State(bool expression);
  static void State(bool expression, std::string_view message);
  // True runs the callback; false does nothing.
  static void State(bool expression, const Action& callBack);
  static void State(bool expression, std::string_view message, const Action& callBack);

  // An absent handler is an alder::NullReferenceException.
  static void Predicate(const alder::Func<bool>& handler, const Action& trueCallBack);
  static void Predicate(const alder::Func<bool>& handler, const Action& trueCallBack,
                        const Action& falseCallBack);
  // An absent handler does nothing.
  template <class T>
  static void Predicate(const T& arg,
                        const std::type_identity_t<alder::Func<bool, const T&>>& handler,
                        const std::type_identity_t<alder::Action<const T&>>& callBack) {
    if (!handler) return;
    if (handler(arg) && callBack) callBack(arg);
  }

  // Runs `handler`; any exception escaping it is dropped and `exceptionHandler` runs instead.
  static void ExceptionCatcher(const Action& handler, const Action& exceptionHandler);

  // Runs the callback when `T1` is NOT assignable from `T2`.
  template <class T1, class T2>
  static void IsAssignable(const Action& callBack) {
    if constexpr (!detail::kAssignableFrom<T1, T2>) Run(callBack);
  }
  // alder::InvalidCastException when `T1` is not assignable from `T2`, else runs the callback.
  template <class T1, class T2>
  static void IsAssignable(const T2& sub,
                           const std::type_identity_t<alder::Action<const T2&>>& callBack) {
    if constexpr (!detail::kAssignableFrom<T1, T2>)
      detail::ThrowUnassignable(typeid(T1), typeid(T2));
    if (callBack) callBack(sub);
  }
  template <class T1, class T2>
  static void IsAssignable(
      const T1& super, const T2& sub,
      const std::type_identity_t<alder::Action<const T1&, const T2&>>& callBack) {
    if constexpr (!detail::kAssignableFrom<T1, T2>)
      detail::ThrowUnassignable(typeid(T1), typeid(T2));
    if (callBack) callBack(super, sub);
  }

 private:
  static void Run(const Action& callBack) {
    if (callBack) callBack();
  }
};

}  // namespace CorvidFramework::Util
