#pragma once
// A pooled record announcing that a procedure node was removed. Listeners read it during the
// announcement only: it goes back to the pool right after.
#include <string>

#include "engine/core/reflection/type_info.hpp"
#include "framework/Runtime/ReferencePool/IReference.hpp"

namespace CorvidFramework::Core {

class PorcedureNodeRemovedEventArgs final : public IReference {
 public:
  const alder::TypeInfo* RemovedProcedureNodeType() const noexcept {
    return removedProcedureNodeType;
  }
  // The type's simple name; empty without a type.
  const std::string& RemovedProcedureNodeName() const noexcept { return removedProcedureNodeName; }

  static PorcedureNodeRemovedEventArgs* Create(const alder::TypeInfo* type);
  static void Release(PorcedureNodeRemovedEventArgs* eventArgs);

  void Clear() override;

 private:
  const alder::TypeInfo* removedProcedureNodeType = nullptr;
  std::string removedProcedureNodeName;
};

}  // namespace CorvidFramework::Core
