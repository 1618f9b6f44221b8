#pragma once
// What the pool must know about a record type that it cannot learn from a bare std::type_index:
// whether the type is poolable at all (for the strict check), its printed name, and how to
// make one. ReferenceTypeInfo::Of<T>() is the pool's `typeof(T)`; a null pointer stands for a
// missing type.
#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/ReferencePool/IReference.hpp"

namespace CorvidFramework::Core {

class ReferenceTypeInfo {
 public:
  template <class T>
  static const ReferenceTypeInfo* Of();

  std::type_index Id() const noexcept { return std::type_index(*_type); }
  const std::type_info& Type() const noexcept { return *_type; }
  // A class that can have instances of its own (not abstract).
  bool IsNonAbstractClass() const noexcept { return _isNonAbstractClass; }
  bool ImplementsReference() const noexcept { return _implementsReference; }
  // The registered full name, else the demangled C++ name.
  const std::string& FullName() const { return _fullName(); }
  // A new default-constructed instance. Throws, as the managed activator and cast would, when
  // the type has no usable parameterless constructor or is not an IReference.
  std::unique_ptr<IReference> CreateInstance() const { return _create(); }

 private:
  ReferenceTypeInfo(const std::type_info& type, bool isNonAbstractClass, bool implementsReference,
                    const std::string& (*fullName)(), std::unique_ptr<IReference> (*create)())
      : _type(&type),
        _isNonAbstractClass(isNonAbstractClass),
        _implementsReference(implementsReference),
        _fullName(fullName),
        _create(create) {}

  template <class T>
  static std::unique_ptr<IReference> Create();

  const std::type_info* _type;
  bool _isNonAbstractClass;
  bool _implementsReference;
  const std::string& (*_fullName)();
  std::unique_ptr<IReference> (*_create)();
};

template <class T>
std::unique_ptr<IReference> ReferenceTypeInfo::Create() {
  if constexpr (std::is_abstract_v<T>) {
    throw alder::SystemException("Cannot create an abstract class.");
  } else if constexpr (!std::default_initializable<T>) {
    throw alder::SystemException("No parameterless constructor defined for this object.");
  } else if constexpr (!std::derived_from<T, IReference>) {
    throw alder::InvalidCastException();
  } else {
    return std::make_unique<T>();
  }
}

template <class T>
const ReferenceTypeInfo* ReferenceTypeInfo::Of() {
  using U = std::remove_cvref_t<T>;
  static const ReferenceTypeInfo info(
      typeid(U), std::is_class_v<U> && !std::is_abstract_v<U>, std::derived_from<U, IReference>,
      +[]() -> const std::string& { return alder::TypeRegistry::Get<U>().FullName(); }, &Create<U>);
  return &info;
}

}  // namespace CorvidFramework::Core
