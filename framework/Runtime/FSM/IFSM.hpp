#pragma once
// The face of an FSM that its states and its users drive.
//
// Run-time state types (`const alder::TypeInfo*`) are accepted when the registry knows them as
// FSMState<T> or a class registered as deriving from it (ALDER_TYPE naming its base); anything
// else is refused with the machine's argument errors. The generic forms (`ChangeState<Run>()`)
// are checked by the compiler instead and work for unregistered state classes as well.
#include <concepts>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace CorvidFramework::Core {

template <class T>
class FSMState;

template <class S, class T>
concept StateOf = std::derived_from<S, FSMState<T>>;

template <class T>
class IFSM {
 public:
  // Listeners get (previous state or null, new state).
  using StateChange = alder::Event<FSMState<T>*, FSMState<T>*>;

  virtual ~IFSM() = default;

  // Null once an engine-object owner has been destroyed.
  virtual T* Owner() const = 0;
  virtual FSMState<T>* CurrentState() const = 0;
  virtual int FSMStateCount() const = 0;
  virtual bool IsRunning() const = 0;
  virtual bool IsDestoryed() const = 0;
  virtual FSMState<T>* DefaultState() const = 0;
  virtual void set_DefaultState(FSMState<T>* state) = 0;
  virtual StateChange& OnStateChange() = 0;
  // Enters the default state without exiting the current one.
  virtual void ChangeToDefaultState() = 0;
  virtual bool HasState(const alder::TypeInfo* stateType) const = 0;
  template <StateOf<T> TState>
  bool HasState() const {
    return FindStateOfType(alder::TypeRegistry::Get<TState>()) != nullptr;
  }
  template <StateOf<T> TState>
  void ChangeState() {
    ChangeToStateOfType(alder::TypeRegistry::Get<TState>());
  }
  // Nothing happens for a type the FSM holds no state of.
  virtual void ChangeState(const alder::TypeInfo* stateType) = 0;
  virtual void GetAllState(std::vector<FSMState<T>*>& result) const = 0;
  virtual bool PeekState(const alder::TypeInfo* stateType, FSMState<T>*& state) const = 0;
  template <StateOf<T> TState>
  bool PeekState(TState*& state) const {
    // The state found is exactly of class TState.
    state = static_cast<TState*>(FindStateOfType(alder::TypeRegistry::Get<TState>()));
    return state != nullptr;
  }
  virtual std::vector<FSMState<T>*> GetAllState() const = 0;

 protected:
  // The state of exactly that class, or null; the type is known to be a state type.
  virtual FSMState<T>* FindStateOfType(const alder::TypeInfo& stateType) const = 0;
  virtual void ChangeToStateOfType(const alder::TypeInfo& stateType) = 0;
};

}  // namespace CorvidFramework::Core
