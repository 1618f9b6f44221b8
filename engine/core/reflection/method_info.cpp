/*
 * Invokes a method on an Object through its declaring type's pointer, or null when static.
 */
#include "engine/core/reflection/method_info.hpp"

#include "engine/core/reflection/type_info.hpp"

namespace alder {

std::any MethodInfo::InvokeOn(Object& target, std::span<const std::any> args) const {
  return InvokeWith(_static ? nullptr : DeclaringType().FromObject(&target), args);
}

}  // namespace alder
