#pragma once
// A condition on a state: while it holds, the state's refresh moves the FSM to the switch's
// target state.
#include <string>

namespace CorvidFramework::Core {

template <class T>
class IFSM;

template <class T>
class FSMSwitch {
 public:
  virtual ~FSMSwitch() = default;

  const std::string& SwitchName() const noexcept { return switchName; }
  virtual bool SwitchFunction(IFSM<T>& fsm) = 0;

 protected:
  std::string switchName;
};

}  // namespace CorvidFramework::Core
