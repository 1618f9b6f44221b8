/*
 * Turns an FSM key into text; the null check comes first because both forms below dereference the
 * type.
 */
#include "framework/Runtime/FSM/TypeStringPair.hpp"

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Core {

std::string TypeStringPair::ToString() const {
  if (type == nullptr) throw alder::ArgumentNullException("TypeNamePair : 类型无效");
  if (_string.empty()) return type->FullName();
  return type->FullName() + "." + _string;
}

}  // namespace CorvidFramework::Core
