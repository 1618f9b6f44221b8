#pragma once
// A named collection of FSMs, as callers of the FSM module see it.
#include <string>

#include "framework/Runtime/FSM/FSMBase.hpp"
#include "framework/Runtime/FSM/TypeStringPair.hpp"

namespace CorvidFramework::Core {

class IFSMGroup {
 public:
  virtual ~IFSMGroup() = default;
  virtual const std::string& GroupName() const = 0;
  virtual int FSMCount() const = 0;
  virtual bool HasFSM(const TypeStringPair& fsmKey) const = 0;
  // Null when the group holds no FSM of that key.
  virtual FSMBase* GetFSM(const TypeStringPair& fsmKey) const = 0;
};

}  // namespace CorvidFramework::Core
