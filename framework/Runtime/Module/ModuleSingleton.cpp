/*
 * Writes the two error lines of the ModuleSingleton template with the class's full name in {0}, so
 * the template's header need not include the logger.
 */
#include "framework/Runtime/Module/ModuleSingleton.hpp"

#include <any>
#include <vector>

#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core::detail {

void LogModuleNotCreated(const alder::TypeInfo& type) {
  LogCorvid::LogError("模块 {0} 未创建。", std::vector<std::any>{type.FullName()});
}

void LogModuleInstanceExists(const alder::TypeInfo& type) {
  LogCorvid::LogError("模块 {0} 实例已创建。", std::vector<std::any>{type.FullName()});
}

}  // namespace CorvidFramework::Core::detail
