// The late calls of Util::Assembly: by class name on the class's single instance, and on a
// given object.
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "framework/Runtime/Utility/Internal/AssemblyMembers.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"
#include "framework/Runtime/Utility/UtilAssemblyInstance.hpp"

namespace CorvidFramework::Util {

namespace {

// By simple name, over every type of the module list: the generated tables are called by
// their class name alone, whatever namespace they were generated into.
const alder::TypeInfo* FindBySimpleName(std::string_view className) {
  for (const auto& module : Assembly::GetDomainAssemblies()) {
    if (!module) continue;
    for (const alder::TypeInfo* type : module->GetTypes()) {
      if (type->Name() == className) return type;
    }
  }
  return nullptr;
}

[[noreturn]] void ThrowMethodNotFound(const alder::TypeInfo& type, std::string_view methodName) {
  throw alder::NullReferenceException(alder::Format("Type : {0} can not find method : {1} !",
                                                    type.FullName(), std::string(methodName)));
}

}  // namespace

std::any Assembly::InvokeMethod(std::string_view className, std::string_view methodName,
                                const std::vector<std::any>& parameters) {
  const alder::TypeInfo* type = FindBySimpleName(className);
  if (!type) throw alder::Exception("需要检查是否有正确生成" + std::string(className) + "类!");
  const detail::SingleInstanceAccessor instanceOf = detail::FindSingleInstance(*type);
  if (!instanceOf) throw alder::Exception("无法获取 " + std::string(className) + " 的单例实例!");
  // Read before the method is looked up: a module never made logs that it is missing first.
  void* instance = instanceOf();
  const alder::MethodInfo* method = detail::FindCallable(*type, methodName, parameters.size());
  if (!method) {
    throw alder::Exception(
        alder::Format("类中 : {0} 找不到此方法 : {1}!", type->FullName(), std::string(methodName)));
  }
  return method->Invoke(type->Upcast(instance, method->DeclaringType()), parameters);
}

std::any Assembly::InvokeMethod(ObjectPointer obj, std::string_view methodName,
                                const std::vector<std::any>& parameters) {
  if (!obj) throw alder::NullReferenceException("Obj is invalid !");
  if (methodName.empty())
    throw alder::ArgumentNullException("methodName", "MethodName is invalid !");
  const alder::TypeInfo* base = obj.Type().BaseType();
  const alder::MethodInfo* method =
      base ? detail::FindCallable(*base, methodName, parameters.size()) : nullptr;
  if (!method) ThrowMethodNotFound(obj.Type(), methodName);
  return detail::CallOn(*method, obj, parameters);
}

std::any Assembly::InvokeMethod(const alder::TypeInfo* type, ObjectPointer obj,
                                std::string_view methodName,
                                const std::vector<std::any>& parameters) {
  if (!type) throw alder::ArgumentNullException("type", "Type is invalid !");
  if (!obj) throw alder::NullReferenceException("Obj is invalid !");
  if (methodName.empty())
    throw alder::ArgumentNullException("methodName", "MethodName is invalid !");
  const alder::MethodInfo* method = detail::FindCallable(*type, methodName, parameters.size());
  if (!method) ThrowMethodNotFound(*type, methodName);
  return detail::CallOn(*method, obj, parameters);
}

}  // namespace CorvidFramework::Util
