#pragma once
// A pooled, named index over FSMs of the FSM module's main table. The group does not own its
// FSMs: dissolving it leaves them running.
#include <string>
#include <unordered_map>
#include <utility>

#include "framework/Runtime/FSM/FSMBase.hpp"
#include "framework/Runtime/FSM/IFSMGroup.hpp"
#include "framework/Runtime/FSM/TypeStringPair.hpp"
#include "framework/Runtime/ReferencePool/IReference.hpp"

namespace CorvidFramework::Core {

class FSMGroup final : public IFSMGroup, public IReference {
 public:
  using FSMTable = std::unordered_map<TypeStringPair, FSMBase*>;

  const std::string& GroupName() const override { return groupName; }
  void set_GroupName(std::string name) { groupName = std::move(name); }
  int FSMCount() const override { return static_cast<int>(fsmDict.size()); }
  const FSMTable& FSMDict() const noexcept { return fsmDict; }

  bool HasFSM(const TypeStringPair& fsmKey) const override { return fsmDict.contains(fsmKey); }
  FSMBase* GetFSM(const TypeStringPair& fsmKey) const override;
  // The FSM takes the group's name as its GroupName.
  void AddFSM(const TypeStringPair& fsmKey, FSMBase* fsm);
  // The FSM's GroupName becomes empty; nothing for a key the group does not hold.
  void RemoveFSM(const TypeStringPair& fsmKey);

  // Empties the group and its name (the FSMs keep whatever GroupName they have).
  void Clear() override;

 private:
  std::string groupName;
  FSMTable fsmDict;
};

}  // namespace CorvidFramework::Core
