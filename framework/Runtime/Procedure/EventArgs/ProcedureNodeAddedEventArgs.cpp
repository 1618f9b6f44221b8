/*
 * Takes a record from the pool, stores the added node's type and name in it, and hands it back
 * after use, with Clear removing what it held.
 */
#include "framework/Runtime/Procedure/EventArgs/ProcedureNodeAddedEventArgs.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"

ALDER_TYPE(CorvidFramework::Core::ProcedureNodeAddedEventArgs, void,
           "CorvidFramework.Core.ProcedureNodeAddedEventArgs",
           interfaces(CorvidFramework::Core::IReference));

namespace CorvidFramework::Core {

// The name is looked up only for a non-null type; otherwise it stays the empty text of a cleared
// record.
ProcedureNodeAddedEventArgs* ProcedureNodeAddedEventArgs::Create(const alder::TypeInfo* type) {
  auto* eventArgs = ReferencePool::Acquire<ProcedureNodeAddedEventArgs>();
  eventArgs->addedProcedureNodeType = type;
  // Assigned into the cleared text, whose room a reused record keeps.
  if (type) eventArgs->addedProcedureNodeName = type->Name();
  return eventArgs;
}

// The caller must not touch the record after this, as the pool may give it out again.
void ProcedureNodeAddedEventArgs::Release(ProcedureNodeAddedEventArgs* eventArgs) {
  ReferencePool::Release(eventArgs);
}

void ProcedureNodeAddedEventArgs::Clear() {
  addedProcedureNodeType = nullptr;
  addedProcedureNodeName.clear();
}

}  // namespace CorvidFramework::Core
