#pragma once
// A registered member function (or static function) callable by name.
#include <any>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

namespace alder {

class Object;
class TypeInfo;

class MethodInfo {
 public:
  MethodInfo(const MethodInfo&) = delete;
  MethodInfo& operator=(const MethodInfo&) = delete;
  virtual ~MethodInfo() = default;

  const std::string& Name() const noexcept { return _name; }
  std::size_t ParameterCount() const noexcept { return _parameterTypes.size(); }
  // Decayed: a `const std::string&` parameter is listed as std::string.
  std::span<const std::type_index> ParameterTypes() const noexcept { return _parameterTypes; }
  // Decayed; typeid(void) for none.
  std::type_index ReturnType() const noexcept { return _returnType; }
  // True when the return type cannot be copied (a Routine, say): Invoke then hands the
  // result back as std::shared_ptr<ReturnType> inside the std::any, since std::any only holds
  // copyable values.
  bool IsReturnBoxed() const noexcept { return _returnBoxed; }
  bool IsStatic() const noexcept { return _static; }
  const TypeInfo& DeclaringType() const noexcept { return *_declaringType; }

  // `instance` points at the declaring type (ignored when static). Each argument converts as
  // FieldInfo::SetValue does; a class-type parameter also takes a pointer to the object or a
  // std::reference_wrapper (the only ways to fill a non-const reference parameter). Throws
  // ArgumentException "Parameter count mismatch." on wrong arity. The result is empty for void.
  std::any Invoke(void* instance, const std::vector<std::any>& args) const {
    return InvokeWith(instance, args);
  }
  // The same without requiring a vector: allocates nothing beyond what the method itself does
  // and its result needs (small results fit inside std::any).
  virtual std::any InvokeWith(void* instance, std::span<const std::any> args) const = 0;
  // Calls on an object, adjusting the pointer to the declaring type first.
  std::any InvokeOn(Object& target, std::span<const std::any> args) const;

 protected:
  MethodInfo(std::string name, std::vector<std::type_index> parameterTypes,
             std::type_index returnType, bool returnBoxed, bool isStatic,
             const TypeInfo& declaringType)
      : _name(std::move(name)),
        _parameterTypes(std::move(parameterTypes)),
        _returnType(returnType),
        _returnBoxed(returnBoxed),
        _static(isStatic),
        _declaringType(&declaringType) {}

 private:
  std::string _name;
  std::vector<std::type_index> _parameterTypes;
  std::type_index _returnType;
  bool _returnBoxed;
  bool _static;
  const TypeInfo* _declaringType;
};

}  // namespace alder
