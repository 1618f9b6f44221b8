/*
 * Keeps the key-to-FSM index of one group and each member's GroupName in step with it.
 */
#include "framework/Runtime/FSM/FSMGroup.hpp"

#include "engine/core/reflection/reflect.hpp"

ALDER_TYPE(CorvidFramework::Core::FSMGroup, void, "CorvidFramework.Core.FSMGroup",
           interfaces(CorvidFramework::Core::IFSMGroup, CorvidFramework::Core::IReference));

namespace CorvidFramework::Core {

FSMBase* FSMGroup::GetFSM(const TypeStringPair& fsmKey) const {
  auto found = fsmDict.find(fsmKey);
  return found != fsmDict.end() ? found->second : nullptr;
}

void FSMGroup::AddFSM(const TypeStringPair& fsmKey, FSMBase* fsm) {
  fsm->set_GroupName(groupName);
  // A key already present is pointed at the new FSM.
  fsmDict.insert_or_assign(fsmKey, fsm);
}

void FSMGroup::RemoveFSM(const TypeStringPair& fsmKey) {
  auto found = fsmDict.find(fsmKey);
  if (found == fsmDict.end()) return;
  found->second->set_GroupName(std::string());
  fsmDict.erase(found);
}

// Must not dereference the FSM pointers: DestoryAllFSM releases groups after shutting their FSMs
// down.
void FSMGroup::Clear() {
  fsmDict.clear();
  groupName.clear();
}

}  // namespace CorvidFramework::Core
