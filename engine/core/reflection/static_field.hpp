#pragma once
// FieldInfo for a static data member `V Self::name`, made by the `static_fields(...)` clause.
// The instance argument of every accessor is ignored.
#include <any>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/any_conversion.hpp"
#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/json_codec.hpp"
#include "engine/core/reflection/reference_walk.hpp"
#include "engine/core/reflection/reflection_errors.hpp"

namespace alder::detail {

template <class V>
class StaticField final : public FieldInfo {
 public:
  StaticField(const char* name, V* address, const TypeInfo& declaringType)
      : FieldInfo(name, typeid(V), declaringType, ReferencedTypeOf<V>(), CanHoldReferences<V>()),
        _address(address) {}

  void* Address(void*) const noexcept override { return _address; }

  std::any GetValue(const void*) const override {
    if constexpr (std::is_copy_constructible_v<V>) {
      return std::any(std::in_place_type<V>, *_address);
    } else {
      Unsupported("read into std::any");
    }
  }

  void SetValue(void*, const std::any& value) const override {
    if constexpr (std::is_copy_assignable_v<V>) {
      *_address = AnyValue<V>(value).get();
    } else {
      Unsupported("assigned");
    }
  }

  // Source and target are the same static.
  void CopyValue(void*, const void*) const override {}

  nlohmann::json ToJson(const void*, const JsonWriteContext& context) const override {
    if constexpr (JsonWritable<V>) {
      return JsonCodec<V>::ToJson(*_address, context);
    } else {
      Unsupported("written as JSON");
    }
  }

  void FromJson(void*, const nlohmann::json& json, const JsonReadContext& context) const override {
    if constexpr (JsonReadable<V>) {
      JsonCodec<V>::FromJson(json, *_address, context);
    } else {
      Unsupported("read from JSON");
    }
  }

  void RemapReferences(void*, const ReferenceMap& map) const override {
    RemapReferencesIn(*_address, map);
  }

 private:
  [[noreturn]] void Unsupported(const char* what) const {
    ThrowNotSupported("Field '" + Name() + "' of type '" + ValueTypeName() + "' cannot be " + what +
                      ".");
  }

  V* _address;
};

}  // namespace alder::detail
