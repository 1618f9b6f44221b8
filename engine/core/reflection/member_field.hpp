/*
 * Gives type-erased access to one data member, starting from a void pointer to the object that
 * holds it. The constructor works out at compile time what the base needs to know about V: its
 * references and its JSON codec. Getting, setting, copying and remapping go through Value, which
 * throws on a null instance. An operation that V does not support still compiles, and throws when
 * called.
 */
#pragma once
// FieldInfo for a data member `V Self::*`, made by the registration builder. Its JSON codec is
// reached through function pointers (json_field_codec.hpp), so this needs no JSON library.
#include <any>
#include <type_traits>

#include "engine/core/base/standard_messages.hpp"
#include "engine/core/base/text_form.hpp"
#include "engine/core/reflection/any_conversion.hpp"
#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/json_field_codec.hpp"
#include "engine/core/reflection/reference_walk.hpp"
#include "engine/core/reflection/reflection_errors.hpp"

namespace alder::detail {

template <class Self, class V>
class MemberField final : public FieldInfo {
 public:
  MemberField(const char* name, V Self::*member, const TypeInfo& declaringType)
      : FieldInfo(name, typeid(V), declaringType, ReferencedTypeOf<V>(), CanHoldReferences<V>(),
                  FieldJsonCodecOf<V>()),
        _member(member) {
    if constexpr (Textable<V> && std::is_copy_constructible_v<V>) RegisterDefaultTextForm<V>();
  }

  // The instance must not be null: unlike Value, this is noexcept and makes no test. It must also
  // point at Self exactly, since a cast from void* adjusts nothing.
  void* Address(void* instance) const noexcept override {
    return &(static_cast<Self*>(instance)->*_member);
  }

  std::any GetValue(const void* instance) const override {
    if constexpr (std::is_copy_constructible_v<V>) {
      return std::any(std::in_place_type<V>, Value(instance));
    } else {
      ThrowUnsupported("read into std::any");
    }
  }

  void SetValue(void* instance, const std::any& value) const override {
    if constexpr (std::is_copy_assignable_v<V>) {
      // The converted value is ready before the assignment starts, so a failed conversion leaves
      // the member as it was.
      Value(instance) = AnyValue<V>(value).get();
    } else {
      ThrowUnsupported("assigned");
    }
  }

  void CopyValue(void* target, const void* source) const override {
    if constexpr (std::is_copy_assignable_v<V>) {
      Value(target) = Value(source);
    } else {
      ThrowUnsupported("copied");
    }
  }

  void RemapReferences(void* instance, const ReferenceMap& map) const override {
    RemapReferencesIn(Value(instance), map);
  }

 private:
  // Const because only the instance is changed, not this descriptor.
  V& Value(void* instance) const {
    if (!instance) ThrowTargetRequired(StandardMessage::FieldTargetRequired);
    return static_cast<Self*>(instance)->*_member;
  }
  const V& Value(const void* instance) const {
    if (!instance) ThrowTargetRequired(StandardMessage::FieldTargetRequired);
    return static_cast<const Self*>(instance)->*_member;
  }

  V Self::*_member;
};

}  // namespace alder::detail
