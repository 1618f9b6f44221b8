#pragma once
// The managed `as` and cast on objects: on pointers (dynamic_cast for polymorphic classes),
// on shared pointers, and on values boxed in a std::any (held exactly as T).
//
//   Player* player = ObjectExts::As<Player>(component);              // nullptr when it is none
//   const std::string* text = ObjectExts::CastTo<std::string>(box);  // throws when it is none
//
// A failed CastTo throws InvalidCastException with the managed text: "Unable to cast object of
// type '{from}' to type '{to}'." (type names as detail::ManagedFullTypeName gives them), or
// "Specified cast is not valid." when a boxed value is asked for as another plain value.
#include <any>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "framework/Runtime/Extensions/BaseType/ManagedTypeNames.hpp"

namespace CorvidFramework {

class ObjectExts {
 public:
  ObjectExts() = delete;

  template <class T, class U>
  static T* As(U* obj) noexcept {
    if constexpr (std::is_convertible_v<U*, T*>) {
      return obj;
    } else if constexpr (std::is_polymorphic_v<U>) {
      return dynamic_cast<T*>(obj);
    } else {
      return nullptr;
    }
  }
  template <class T, class U>
  static std::shared_ptr<T> As(const std::shared_ptr<U>& obj) noexcept {
    return std::shared_ptr<T>(obj, As<T>(obj.get()));
  }
  template <class T>
  static const T* As(const std::any& obj) noexcept {
    return std::any_cast<T>(&obj);
  }
  template <class T>
  static T* As(std::any& obj) noexcept {
    return std::any_cast<T>(&obj);
  }

  // nullptr for null, the object as a T when it is one; otherwise InvalidCastException.
  template <class T, class U>
  static T* CastTo(U* obj) {
    if (obj == nullptr) return nullptr;
    if (T* cast = As<T>(obj)) return cast;
    detail::ThrowInvalidCast(RuntimeType(obj), typeid(T), false);
  }
  template <class T, class U>
  static std::shared_ptr<T> CastTo(const std::shared_ptr<U>& obj) {
    return std::shared_ptr<T>(obj, CastTo<T>(obj.get()));
  }
  template <class T>
  static const T* CastTo(const std::any& obj) {
    if (!obj.has_value()) return nullptr;
    if (const T* cast = std::any_cast<T>(&obj)) return cast;
    detail::ThrowInvalidCast(obj.type(), typeid(T), IsPlainValue<T>);
  }

 private:
  template <class T>
  static constexpr bool IsPlainValue = std::is_arithmetic_v<T> || std::is_enum_v<T>;

  template <class U>
  static std::type_index RuntimeType(U* obj) {
    if constexpr (std::is_polymorphic_v<U>)
      return typeid(*obj);
    else
      return typeid(U);
  }
};

}  // namespace CorvidFramework
