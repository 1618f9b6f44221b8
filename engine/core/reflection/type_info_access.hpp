#pragma once
// Internal: the only writer of TypeInfo, used by the registry (stand-ins, names) and by the
// registration builder (bases, fields, methods, traits).
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/reflection/type_info.hpp"

namespace alder::detail {

class TypeInfoAccess {
 public:
  static std::unique_ptr<TypeInfo> Make(std::type_index id, std::string demangledName);
  static void FillOps(TypeInfo& info, const TypeOps* ops) noexcept;
  static void MarkObject(TypeInfo& info) noexcept;
  static void SetNames(TypeInfo& info, std::string name, std::string fullName);
  static void MarkRegistered(TypeInfo& info) noexcept;
  static void SetBase(TypeInfo& info, BaseLink base) noexcept;
  static void AddInterface(TypeInfo& info, BaseLink link);
  static void AddField(TypeInfo& info, std::unique_ptr<FieldInfo> field);
  static void AddMethod(TypeInfo& info, std::unique_ptr<MethodInfo> method);
  static void AddTrait(TypeInfo& info, std::type_index tag);
  static void DeclareAbstract(TypeInfo& info) noexcept;
};

}  // namespace alder::detail
