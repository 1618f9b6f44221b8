#pragma once
// The misuse errors of the state machines, thrown from the templates; the texts live in one
// place so every owner type's machine reports them alike.
#include "engine/core/reflection/type_info.hpp"

namespace CorvidFramework::Core::FSMErrors {

// ArgumentNullException named "FSM owner 是无效的！": no states, or a null state.
[[noreturn]] void ThrowNoStates();
// ArgumentException "FSM状态 <full name> 已存在".
[[noreturn]] void ThrowDuplicateState(const alder::TypeInfo& stateType);
// ArgumentNullException named "状态类型无效！".
[[noreturn]] void ThrowNullStateType();
// ArgumentException "状态类型 <full name> 是无效的！".
[[noreturn]] void ThrowInvalidStateType(const alder::TypeInfo& stateType);
// ArgumentNullException named "状态类型是无效的！" (peeking).
[[noreturn]] void ThrowNullPeekType();
// ArgumentNullException named "状态类型 <full name> is invaild !" (peeking).
[[noreturn]] void ThrowInvalidPeekType(const alder::TypeInfo& stateType);
// ArgumentNullException named "fsmSwitch".
[[noreturn]] void ThrowNullSwitch();
// ArgumentException "FSMManager : FSM <owner full name> 已存在".
[[noreturn]] void ThrowDuplicateFSM(const alder::TypeInfo& ownerType);

}  // namespace CorvidFramework::Core::FSMErrors
