#pragma once
// FieldInfo for a static data member `V Self::name`, made by the `static_fields(...)` clause.
// The instance argument of every accessor is ignored. Its JSON codec is reached through
// function pointers (json_field_codec.hpp), as a member field's is.
#include <any>
#include <type_traits>

#include "engine/core/reflection/any_conversion.hpp"
#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/json_field_codec.hpp"
#include "engine/core/reflection/reference_walk.hpp"
#include "engine/core/reflection/reflection_errors.hpp"

namespace alder::detail {

template <class V>
class StaticField final : public FieldInfo {
 public:
  StaticField(const char* name, V* address, const TypeInfo& declaringType)
      : FieldInfo(name, typeid(V), declaringType, ReferencedTypeOf<V>(), CanHoldReferences<V>(),
                  FieldJsonCodecOf<V>()),
        _address(address) {}

  void* Address(void*) const noexcept override { return _address; }

  std::any GetValue(const void*) const override {
    if constexpr (std::is_copy_constructible_v<V>) {
      return std::any(std::in_place_type<V>, *_address);
    } else {
      ThrowUnsupported("read into std::any");
    }
  }

  void SetValue(void*, const std::any& value) const override {
    if constexpr (std::is_copy_assignable_v<V>) {
      *_address = AnyValue<V>(value).get();
    } else {
      ThrowUnsupported("assigned");
    }
  }

  // Source and target are the same static.
  void CopyValue(void*, const void*) const override {}

  void RemapReferences(void*, const ReferenceMap& map) const override {
    RemapReferencesIn(*_address, map);
  }

 private:
  V* _address;
};

}  // namespace alder::detail
