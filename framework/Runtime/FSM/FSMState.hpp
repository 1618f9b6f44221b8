#pragma once
// One state of an FSM over owners of class T. An FSM holds one state object per concrete class.
//
//   class Run : public FSMState<Player> { ... };
//   ALDER_TYPE(game::Run, CorvidFramework::Core::FSMState<game::Player>, "Game.Run");
//
// Registering the class with its base lets the run-time type forms (ChangeState(type),
// AddSwitch(switch, type)) recognise it and gives CurrentStateName its full name.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/FSM/FSMErrors.hpp"
#include "framework/Runtime/FSM/FSMSwitch.hpp"
#include "framework/Runtime/FSM/IFSM.hpp"

namespace CorvidFramework::Core {

template <class T>
class FSMState {
 public:
  FSMState() = default;
  FSMState(const FSMState&) = delete;
  FSMState& operator=(const FSMState&) = delete;
  virtual ~FSMState() = default;

  virtual void OnInitialization(IFSM<T>& fsm) { (void)fsm; }
  virtual void OnStateEnter(IFSM<T>& fsm) = 0;
  virtual void OnStateUpdate(IFSM<T>& fsm) = 0;
  // Tests the switches in the order they were added; the first that holds changes the state and
  // ends the test.
  virtual void RefreshSwitch(IFSM<T>& fsm) {
    // By index: a switch function may add or remove switches.
    for (std::size_t i = 0; i < switchList.size(); ++i) {
      std::shared_ptr<FSMSwitch<T>> candidate = switchList[i].fsmSwitch;
      const alder::TypeInfo* target = switchList[i].stateType;
      if (candidate->SwitchFunction(fsm)) {
        fsm.ChangeState(target);
        return;
      }
    }
  }
  virtual void OnStateExit(IFSM<T>& fsm) = 0;
  virtual void OnTermination(IFSM<T>& fsm) { (void)fsm; }

  void Release() noexcept { switchList.clear(); }

  // Nothing when the switch is already present. Throws for a null switch and for a target that
  // is not a state type of T.
  void AddSwitch(std::shared_ptr<FSMSwitch<T>> fsmSwitch, const alder::TypeInfo* stateType) {
    if (!fsmSwitch) FSMErrors::ThrowNullSwitch();
    if (IndexOf(fsmSwitch.get()) < switchList.size()) return;
    if (stateType == nullptr) FSMErrors::ThrowNullStateType();
    if (!alder::TypeRegistry::Get<FSMState<T>>().IsAssignableFrom(*stateType))
      FSMErrors::ThrowInvalidStateType(*stateType);
    switchList.push_back({std::move(fsmSwitch), stateType});
  }
  void RemoveSwitch(const FSMSwitch<T>* fsmSwitch) {
    if (const std::size_t index = IndexOf(fsmSwitch); index < switchList.size())
      switchList.erase(switchList.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // The switch's target type, or null.
  const alder::TypeInfo* GetSwitchState(const FSMSwitch<T>* fsmSwitch) const {
    const std::size_t index = IndexOf(fsmSwitch);
    return index < switchList.size() ? switchList[index].stateType : nullptr;
  }

 private:
  // The switches in order of addition, each with its target; one list serves as both the
  // order and the map.
  struct SwitchEntry {
    std::shared_ptr<FSMSwitch<T>> fsmSwitch;
    const alder::TypeInfo* stateType;
  };

  // The switch's index, or the list's size when it is not there.
  std::size_t IndexOf(const FSMSwitch<T>* fsmSwitch) const noexcept {
    std::size_t index = 0;
    while (index < switchList.size() && switchList[index].fsmSwitch.get() != fsmSwitch) ++index;
    return index;
  }

  std::vector<SwitchEntry> switchList;
};

}  // namespace CorvidFramework::Core
