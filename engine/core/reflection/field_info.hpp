#pragma once
// A registered data member. Instance pointers point at the declaring type (DeclaringType());
// from an Object, get one with `field.DeclaringType().FromObject(&object)`.
#include <any>
#include <functional>
#include <string>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/reflection/type_info.hpp"

namespace alder {

class Object;
class TypeInfo;
struct JsonWriteContext;
struct JsonReadContext;

namespace detail {
// How a field's value type crosses JSON (json_field_codec.hpp); a null entry where it cannot.
struct FieldJsonCodec {
  void (*write)(const void* value, nlohmann::json& out, const JsonWriteContext& context) = nullptr;
  void (*read)(const nlohmann::json& json, void* value, const JsonReadContext& context) = nullptr;
};
}  // namespace detail

class FieldInfo {
 public:
  FieldInfo(const FieldInfo&) = delete;
  FieldInfo& operator=(const FieldInfo&) = delete;
  virtual ~FieldInfo() = default;

  const std::string& Name() const noexcept { return _name; }
  std::type_index ValueType() const noexcept { return _valueType; }
  // The value type's registered full name, or its demangled C++ name.
  std::string ValueTypeName() const;
  const TypeInfo& DeclaringType() const noexcept { return *_declaringType; }

  // A Ref<T>, or a std::vector / std::array of Ref<T>.
  bool IsObjectReference() const noexcept { return _referencedType != nullptr; }
  // T of those Refs; nullptr for other fields.
  const TypeInfo* ReferencedType() const noexcept { return _referencedType; }
  // False only when the value type provably holds no Ref (numbers, strings, math types and
  // containers of them); RemapReferences is a no-op then.
  bool MayHoldReferences() const noexcept { return _mayHoldReferences; }

  // The field itself inside `instance`, for callers that bind once and then read or write
  // every frame without going through std::any.
  virtual void* Address(void* instance) const noexcept = 0;
  const void* Address(const void* instance) const noexcept {
    return Address(const_cast<void*>(instance));
  }
  // Typed form of Address: nullptr unless V is exactly the value type.
  template <class V>
  V* Pointer(void* instance) const noexcept {
    return _valueType == typeid(V) ? static_cast<V*>(Address(instance)) : nullptr;
  }

  // A copy of the value. Throws NotSupportedException for a value type that cannot be copied
  // (CopyValue, ToJson and FromJson do the same for what their value type cannot do).
  virtual std::any GetValue(const void* instance) const = 0;
  // Takes the exact value type, any arithmetic type for an arithmetic or enum field (C++
  // conversion; a float out of the target's range is refused), const char* or
  // std::string_view for a std::string field, and an empty std::any for a value-initialised
  // value. Anything else throws InvalidCastException.
  virtual void SetValue(void* instance, const std::any& value) const = 0;
  // Assigns the field of `source` to the field of `target` (both of the declaring type).
  virtual void CopyValue(void* target, const void* source) const = 0;

  nlohmann::json ToJson(const void* instance, const JsonWriteContext& context) const;
  void FromJson(void* instance, const nlohmann::json& json, const JsonReadContext& context) const;

  // Passes every live Ref held by the field (inside containers and registered records too)
  // through `map` and stores the result.
  virtual void RemapReferences(void* instance, const ReferenceMap& map) const = 0;

 protected:
  FieldInfo(std::string name, std::type_index valueType, const TypeInfo& declaringType,
            const TypeInfo* referencedType, bool mayHoldReferences, detail::FieldJsonCodec json)
      : _name(std::move(name)),
        _valueType(valueType),
        _declaringType(&declaringType),
        _referencedType(referencedType),
        _mayHoldReferences(mayHoldReferences),
        _json(json) {}

  // NotSupportedException: "Field 'name' of type 'V' cannot be <what>."
  [[noreturn]] void ThrowUnsupported(const char* what) const;

 private:
  std::string _name;
  std::type_index _valueType;
  const TypeInfo* _declaringType;
  const TypeInfo* _referencedType;
  bool _mayHoldReferences;
  detail::FieldJsonCodec _json;
};

}  // namespace alder
