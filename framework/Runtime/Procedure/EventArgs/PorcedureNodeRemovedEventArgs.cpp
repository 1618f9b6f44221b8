/*
 * Fills a pooled record with the removed node's type and name, and empties it again through Clear
 * so that the next use starts blank.
 */
#include "framework/Runtime/Procedure/EventArgs/PorcedureNodeRemovedEventArgs.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"

ALDER_TYPE(CorvidFramework::Core::PorcedureNodeRemovedEventArgs, void,
           "CorvidFramework.Core.PorcedureNodeRemovedEventArgs",
           interfaces(CorvidFramework::Core::IReference));

namespace CorvidFramework::Core {

// A null type is allowed: the name is then left as Clear made it, empty.
PorcedureNodeRemovedEventArgs* PorcedureNodeRemovedEventArgs::Create(const alder::TypeInfo* type) {
  auto* eventArgs = ReferencePool::Acquire<PorcedureNodeRemovedEventArgs>();
  eventArgs->removedProcedureNodeType = type;
  // Assigned into the cleared text, whose room a reused record keeps.
  if (type) eventArgs->removedProcedureNodeName = type->Name();
  return eventArgs;
}

// The record is the pool's again after this; a pointer kept longer may show a later announcement's
// data.
void PorcedureNodeRemovedEventArgs::Release(PorcedureNodeRemovedEventArgs* eventArgs) {
  ReferencePool::Release(eventArgs);
}

void PorcedureNodeRemovedEventArgs::Clear() {
  removedProcedureNodeType = nullptr;
  removedProcedureNodeName.clear();
}

}  // namespace CorvidFramework::Core
