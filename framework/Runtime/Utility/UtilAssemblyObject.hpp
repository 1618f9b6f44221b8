#pragma once
// What Util::Assembly takes where the managed code passed an `object`: a pointer together with
// the object's run-time class. Made from any T* (or shared_ptr<T>); nullptr is "no object".
//
//   Util::Assembly::GetFieldValue(&record, "count");
//   Util::Assembly::InvokeMethod(module, "Reload", {});
//
// For a polymorphic T the run-time class is the most-derived class when that class is
// registered, else T. The pointer does not own the object. A char pointer is text, not an object.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/reflection/type_registry.hpp"

namespace CorvidFramework::Util {

class ObjectPointer {
 public:
  ObjectPointer() = default;
  ObjectPointer(std::nullptr_t) noexcept {}  // NOLINT: stands for the managed null
  template <class T>
  requires(!std::is_void_v<T> && !std::is_same_v<std::remove_cv_t<T>, char>)
      ObjectPointer(T* object) {  // NOLINT: any object pointer is an object
    if (!object) return;
    using U = std::remove_cv_t<T>;
    U* self = const_cast<U*>(object);
    if constexpr (std::is_polymorphic_v<U>) {
      if (const alder::TypeInfo* runtime = alder::TypeRegistry::FindById(typeid(*self))) {
        _self = dynamic_cast<void*>(self);
        _type = runtime;
        return;
      }
    }
    _self = self;
    _type = &alder::TypeRegistry::Get<U>();
  }
  template <class T>
  ObjectPointer(const std::shared_ptr<T>& object) : ObjectPointer(object.get()) {}  // NOLINT
  // An object known only by its address and class, as TypeInfo::CreateInstance hands them out.
  ObjectPointer(void* self, const alder::TypeInfo& type) noexcept
      : _self(self), _type(self ? &type : nullptr) {}

  explicit operator bool() const noexcept { return _self != nullptr; }
  void* Address() const noexcept { return _self; }
  // The run-time class; only for a set pointer.
  const alder::TypeInfo& Type() const noexcept { return *_type; }
  // The object seen as `base` (its own class, a registered base or interface); nullptr when it
  // is none of them.
  void* As(const alder::TypeInfo& base) const {
    return _self ? _type->Upcast(_self, base) : nullptr;
  }

 private:
  void* _self = nullptr;
  const alder::TypeInfo* _type = nullptr;
};

}  // namespace CorvidFramework::Util
