#include "engine/core/reflection/invoke.hpp"

#include <span>

#include "engine/core/loop/guard.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace alder {

namespace {
// Arguments travel as a span over the caller's values: a message to many receivers copies and
// allocates nothing per receiver.
bool Call(Object& target, const TypeInfo& type, const MethodInfo& method,
          std::span<const std::any> args) {
  void* self = type.Upcast(type.FromObject(&target), method.DeclaringType());
  Guarded(&target, [&] { method.InvokeWith(self, args); });
  return true;
}
}  // namespace

bool CallByName(Object& target, std::string_view name, const std::vector<std::any>& args) {
  const TypeInfo& type = target.GetType();
  const MethodInfo* method = type.GetMethod(name, args.size());
  if (!method) return false;
  return Call(target, type, *method, args);
}

bool CallMessage(Object& target, std::string_view name, const std::any& value) {
  const TypeInfo& type = target.GetType();
  if (value.has_value()) {
    if (const MethodInfo* one = type.GetMethod(name, 1))
      return Call(target, type, *one, {&value, 1});
  }
  if (const MethodInfo* none = type.GetMethod(name, 0)) return Call(target, type, *none, {});
  if (!value.has_value()) {
    // A method with one parameter called without a value gets the parameter's default.
    if (const MethodInfo* one = type.GetMethod(name, 1))
      return Call(target, type, *one, {&value, 1});
  }
  return false;
}

}  // namespace alder
