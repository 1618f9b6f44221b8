#pragma once
// A pooled record announcing that a procedure node was added. Listeners read it during the
// announcement only: it goes back to the pool right after.
#include <string>

#include "engine/core/reflection/type_info.hpp"
#include "framework/Runtime/ReferencePool/IReference.hpp"

namespace CorvidFramework::Core {

class ProcedureNodeAddedEventArgs final : public IReference {
 public:
  const alder::TypeInfo* AddedProcedureNodeType() const noexcept { return addedProcedureNodeType; }
  // The type's simple name; empty without a type.
  const std::string& AddedProcedureNodeName() const noexcept { return addedProcedureNodeName; }

  static ProcedureNodeAddedEventArgs* Create(const alder::TypeInfo* type);
  static void Release(ProcedureNodeAddedEventArgs* eventArgs);

  void Clear() override;

 private:
  const alder::TypeInfo* addedProcedureNodeType = nullptr;
  std::string addedProcedureNodeName;
};

}  // namespace CorvidFramework::Core
