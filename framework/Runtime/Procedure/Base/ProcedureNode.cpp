/*
 * Registers the node base class as abstract with the reflection system and passes a node's request
 * to switch on to its processor.
 */
#include "framework/Runtime/Procedure/Base/ProcedureNode.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Procedure/Base/ProcedureProcessor.hpp"

ALDER_TYPE(CorvidFramework::Core::ProcedureNode, void, "CorvidFramework.Core.ProcedureNode",
           abstract());

namespace CorvidFramework::Core {

// The switch runs inside this call, so code after it in the current node's OnUpdate runs after
// that node's OnExit.
void ProcedureNode::ChangeState(ProcedureProcessor& processor, const alder::TypeInfo* stateType) {
  processor.ChangeNode(stateType);
}

}  // namespace CorvidFramework::Core
