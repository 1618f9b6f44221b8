/*
 * Fills a TypeInfo during static initialisation. RegisterType fetches the slot for T, links the
 * base, runs the describe callback, whose builder calls append members through TypeInfoAccess, and
 * publishes the names last. Mistakes in a clause are rejected at compile time by the
 * static_asserts.
 */
#pragma once
// What ALDER_TYPE's clauses call to describe a class T into its TypeInfo.
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/reflection/bound_method.hpp"
#include "engine/core/reflection/member_field.hpp"
#include "engine/core/reflection/static_field.hpp"
#include "engine/core/reflection/type_info_access.hpp"
#include "engine/core/reflection/type_marks.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace alder::detail {

// The void pointer must really point at a Derived, since the first cast merely restores that type.
// The second applies the base offset: with Base 16 bytes in, 0x1000 becomes 0x1010. Casting
// straight to Base would lose that offset.
template <class Derived, class Base>
void* UpcastTo(void* self) noexcept {
  return static_cast<Base*>(static_cast<Derived*>(self));
}

template <class Derived, class Base>
BaseLink LinkTo() {
  // Stores just the address of the base's slot, so the base may be registered after the derived
  // class.
  return {&TypeSlot(typeid(Base), &kTypeOps<Base>), &UpcastTo<Derived, Base>};
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) noexcept : _info(info) {}

  template <class B>
  void SetBase() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>,
                  "ALDER_TYPE: Base must be a base class");
    TypeInfoAccess::SetBase(_info, LinkTo<T, B>());
  }

  // Owner is deduced apart from T because naming an inherited member through T yields a pointer to
  // a member of the base.
  template <class V, class Owner>
  void Field(const char* name, V Owner::*member) {
    static_assert(!std::is_function_v<V>,
                  "fields(...) lists data members; member functions go in methods(...)");
    static_assert(!std::is_const_v<V>, "fields(...) cannot list a const data member");
    static_assert(!std::is_reference_v<V>, "fields(...) cannot list a reference member");
    TypeInfoAccess::AddField(_info, std::make_unique<MemberField<T, V>>(name, member, _info));
  }

  template <class V>
  void StaticField(const char* name, V* address) {
    static_assert(!std::is_function_v<V>,
                  "static_fields(...) lists static data members; functions go in methods(...)");
    static_assert(!std::is_const_v<V>, "static_fields(...) cannot list a const data member");
    // Filed under the type id, not in _info, so AllFields, cloning and ToJson don't visit statics.
    // The detail:: prefix is needed because StaticField alone names this method here.
    AddStaticField(typeid(T), std::make_unique<detail::StaticField<V>>(name, address, _info));
  }

  template <class Pointer>
  void Method(const char* name, Pointer pointer) {
    TypeInfoAccess::AddMethod(_info, MakeMethod<T>(name, pointer, _info));
  }

  template <class Tag>
  void Trait() {
    TypeInfoAccess::AddTrait(_info, typeid(Tag));
  }

  template <class I>
  void Implements() {
    static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>,
                  "interfaces(...) lists base classes of the registered class");
    TypeInfoAccess::AddInterface(_info, LinkTo<T, I>());
  }

  void Abstract() noexcept { TypeInfoAccess::DeclareAbstract(_info); }

 private:
  TypeInfo& _info;
};

// Gives the TypeInfo of T its names and publishes it for lookup by name (type_registry.cpp).
void PublishType(TypeInfo& info, std::string_view fullName, std::string_view cppName);

// Runs once per class (an ALDER_TYPE in a header included by many sources registers once).
template <class T, class Base>
bool RegisterType(std::string_view fullName, std::string_view cppName,
                  void (*describe)(TypeBuilder<T>&)) {
  TypeInfo& info = TypeSlot(typeid(T), &kTypeOps<T>);
  // Without this return a second run would append every field and method again.
  if (info.IsRegistered()) return true;
  TypeBuilder<T> builder(info);
  if constexpr (!std::is_void_v<Base>) builder.template SetBase<Base>();
  describe(builder);
  PublishType(info, fullName, cppName);
  return true;
}

}  // namespace alder::detail
