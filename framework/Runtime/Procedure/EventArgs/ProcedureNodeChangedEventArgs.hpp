#pragma once
// A pooled record announcing a switch of the current procedure node. Listeners read it during
// the announcement only: it goes back to the pool right after.
#include <string>

#include "engine/core/reflection/type_info.hpp"
#include "framework/Runtime/ReferencePool/IReference.hpp"

namespace CorvidFramework::Core {

class ProcedureNodeChangedEventArgs final : public IReference {
 public:
  // Null, with an empty name, when no node was current before.
  const alder::TypeInfo* ExitedProcedureNodeType() const noexcept {
    return exitedProcedureNodeType;
  }
  const std::string& ExitedProcedureNodeName() const noexcept { return exitedProcedureNodeName; }
  const alder::TypeInfo* EnteredProcedureNodeType() const noexcept {
    return enteredProcedureNodeType;
  }
  const std::string& EnteredProcedureNodeName() const noexcept { return enteredProcedureNodeName; }

  static ProcedureNodeChangedEventArgs* Create(const alder::TypeInfo* exitedType,
                                               const alder::TypeInfo* enteredType);
  static void Release(ProcedureNodeChangedEventArgs* eventArgs);

  void Clear() override;

 private:
  const alder::TypeInfo* exitedProcedureNodeType = nullptr;
  std::string exitedProcedureNodeName;
  const alder::TypeInfo* enteredProcedureNodeType = nullptr;
  std::string enteredProcedureNodeName;
};

}  // namespace CorvidFramework::Core
