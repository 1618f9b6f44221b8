/*
 * Builds pooled records of a switch between nodes, holding type and name of both the exited and
 * the entered one, and blanks all four fields for the next use.
 */
#include "framework/Runtime/Procedure/EventArgs/ProcedureNodeChangedEventArgs.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"

ALDER_TYPE(CorvidFramework::Core::ProcedureNodeChangedEventArgs, void,
           "CorvidFramework.Core.ProcedureNodeChangedEventArgs",
           interfaces(CorvidFramework::Core::IReference));

namespace CorvidFramework::Core {

// Either type may be null and then leaves its name empty. The processor's first switch has no node
// to exit, so it reports a null exited type.
ProcedureNodeChangedEventArgs* ProcedureNodeChangedEventArgs::Create(
    const alder::TypeInfo* exitedType, const alder::TypeInfo* enteredType) {
  auto* eventArgs = ReferencePool::Acquire<ProcedureNodeChangedEventArgs>();
  eventArgs->exitedProcedureNodeType = exitedType;
  eventArgs->enteredProcedureNodeType = enteredType;
  // Assigned into the cleared texts, whose room a reused record keeps.
  if (exitedType) eventArgs->exitedProcedureNodeName = exitedType->Name();
  if (enteredType) eventArgs->enteredProcedureNodeName = enteredType->Name();
  return eventArgs;
}

// Ends the caller's use of the record, which the pool may hand out again for another switch.
void ProcedureNodeChangedEventArgs::Release(ProcedureNodeChangedEventArgs* eventArgs) {
  ReferencePool::Release(eventArgs);
}

// Both sides are reset, since Create skips the name of a null type and would otherwise show the
// previous switch's.
void ProcedureNodeChangedEventArgs::Clear() {
  exitedProcedureNodeType = nullptr;
  exitedProcedureNodeName.clear();
  enteredProcedureNodeType = nullptr;
  enteredProcedureNodeName.clear();
}

}  // namespace CorvidFramework::Core
