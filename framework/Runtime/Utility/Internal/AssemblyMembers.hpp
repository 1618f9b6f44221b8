#pragma once
// The member lookups Util::Assembly's operations share: methods by name and argument count,
// properties as accessor methods, and the pointer a member of a base class is called on.
#include <any>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/reflection/method_info.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "framework/Runtime/Utility/UtilAssemblyObject.hpp"

namespace CorvidFramework::Util::detail {

// The method a call of `name` with `argumentCount` arguments goes to: one of that count, the
// most-derived class first, else the first of the name (which then refuses the arguments);
// nullptr when the type has no method of that name.
const alder::MethodInfo* FindCallable(const alder::TypeInfo& type, std::string_view name,
                                      std::size_t argumentCount);

// A property's getter: a method of the name without parameters that returns a value.
const alder::MethodInfo* FindGetter(const alder::TypeInfo& type, std::string_view name);
// A property's setter: set_<name> with one parameter.
const alder::MethodInfo* FindSetter(const alder::TypeInfo& type, std::string_view name);
// Every getter of the type, most-derived class first, each name once.
std::vector<const alder::MethodInfo*> AllGetters(const alder::TypeInfo& type);

// `obj` as the member's declaring class (nullptr for no object). An object of another class
// throws ArgumentException "Object does not match target type.".
void* TargetFor(const ObjectPointer& obj, const alder::TypeInfo& declaringType);
// Calls the method on obj (ignored for a static method).
std::any CallOn(const alder::MethodInfo& method, const ObjectPointer& obj,
                const std::vector<std::any>& args);

}  // namespace CorvidFramework::Util::detail
