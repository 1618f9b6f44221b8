/*
 * Builds and throws the exceptions for misuse of the state machines and their manager. No function
 * here returns, so callers go on after a failed check without a return of their own. Where a type
 * is passed, its full name goes into the message.
 */
#include "framework/Runtime/FSM/FSMErrors.hpp"

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"

namespace CorvidFramework::Core::FSMErrors {

void ThrowNoStates() { throw alder::ArgumentNullException("FSM owner 是无效的！"); }

void ThrowDuplicateState(const alder::TypeInfo& stateType) {
  throw alder::ArgumentException("FSM状态 " + stateType.FullName() + " 已存在");
}

void ThrowNullStateType() { throw alder::ArgumentNullException("状态类型无效！"); }

void ThrowInvalidStateType(const alder::TypeInfo& stateType) {
  throw alder::ArgumentException("状态类型 " + stateType.FullName() + " 是无效的！");
}

void ThrowNullPeekType() { throw alder::ArgumentNullException("状态类型是无效的！"); }

void ThrowInvalidPeekType(const alder::TypeInfo& stateType) {
  throw alder::ArgumentNullException("状态类型 " + stateType.FullName() + " is invaild !");
}

void ThrowNullSwitch() { throw alder::ArgumentNullException("fsmSwitch"); }

// Names only the owner type, so clashes of differently named FSMs of one owner type read the same.
void ThrowDuplicateFSM(const alder::TypeInfo& ownerType) {
  throw alder::ArgumentException(
      alder::Format("FSMManager : FSM {0} 已存在", ownerType.FullName()));
}

}  // namespace CorvidFramework::Core::FSMErrors
