#pragma once
// The part of a TypeInfo the compiler fills in from the type alone, so that even a type nobody
// registered can be created, copied and addressed through TypeRegistry::Get<T>().
#include <any>
#include <memory>
#include <type_traits>

#include "engine/core/object/object.hpp"
#include "engine/core/reflection/type_info.hpp"

namespace alder::detail {

// static_cast where the language allows it; a virtual Object base needs dynamic_cast.
template <class T>
T* DownCast(Object* object) noexcept {
  if constexpr (requires(Object * o) { static_cast<T*>(o); })
    return static_cast<T*>(object);
  else
    return dynamic_cast<T*>(object);
}

template <class T>
struct OpsOf {
  static constexpr bool kObject = std::is_base_of_v<Object, T>;
  static constexpr bool kCreatable = std::is_default_constructible_v<T> && !std::is_abstract_v<T>;
  static constexpr bool kCopyable = std::is_copy_constructible_v<T> && !std::is_abstract_v<T>;

  static std::unique_ptr<Object> CreateObject() {
    if constexpr (kObject && kCreatable)
      return std::make_unique<T>();
    else
      return nullptr;
  }
  static std::shared_ptr<void> CreateInstance() {
    if constexpr (kCreatable)
      return std::make_shared<T>();
    else
      return nullptr;
  }
  static std::any CreateAny() {
    if constexpr (kCreatable)
      return std::make_shared<T>();
    else
      return {};
  }
  static std::unique_ptr<Object> CopyObject(const Object& source) {
    if constexpr (kObject && kCopyable)
      return std::make_unique<T>(*DownCast<T>(const_cast<Object*>(&source)));
    else
      return nullptr;
  }
  static void* FromObject(Object* object) {
    if constexpr (kObject)
      return DownCast<T>(object);
    else
      return nullptr;
  }
};

template <class T>
inline constexpr TypeOps kTypeOps{
    OpsOf<T>::kObject,
    std::is_abstract_v<T>,
    OpsOf<T>::kObject&& OpsOf<T>::kCreatable ? &OpsOf<T>::CreateObject : nullptr,
    OpsOf<T>::kCreatable ? &OpsOf<T>::CreateInstance : nullptr,
    OpsOf<T>::kCreatable ? &OpsOf<T>::CreateAny : nullptr,
    OpsOf<T>::kObject&& OpsOf<T>::kCopyable ? &OpsOf<T>::CopyObject : nullptr,
    OpsOf<T>::kObject ? &OpsOf<T>::FromObject : nullptr,
};

}  // namespace alder::detail
