#pragma once
// A finite-state machine over an owner of class T, taken from the reference pool.
//
//   auto fsm = FSM<Player>::Create("", player, {std::make_shared<Idle>(),
//   std::make_shared<Run>()}); fsm->set_DefaultState(idle); fsm->ChangeToDefaultState();   // or
//   fsm->ChangeState<Run>()
//   ... fsm->OnRefresh() once a frame (the FSM module does it for the FSMs it created) ...
//   fsm->Shutdown();                                             // exits, terminates, hands back
//
// The FSM shares ownership of its states (and keeps a state alive while one of its callbacks
// runs). A callback may destroy the FSM it runs in: the machine stops at once and touches
// nothing of the object it was, which may already serve another FSM. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/FSM/FSMBase.hpp"
#include "framework/Runtime/FSM/FSMErrors.hpp"
#include "framework/Runtime/FSM/FSMState.hpp"
#include "framework/Runtime/FSM/IFSM.hpp"
#include "framework/Runtime/ReferencePool/IReference.hpp"
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"

namespace CorvidFramework::Core {

namespace detail {
// The registry entry of an object's run-time class, registered or not.
inline const alder::TypeInfo& RuntimeTypeOf(const std::type_info& type) {
  return alder::TypeRegistry::GetById(type);
}

// An engine-object owner is held weakly, so a destroyed owner reads as null instead of dangling.
template <class T>
using OwnerSlot = std::conditional_t<std::is_base_of_v<alder::Object, T>, alder::Ref<T>, T*>;
}  // namespace detail

template <class T>
requires std::is_class_v<T>
class FSM final : public FSMBase, public IFSM<T>, public IReference {
 public:
  using StatePtr = std::shared_ptr<FSMState<T>>;
  // The array form and the list form of the states.
  using StateArray = std::span<const StatePtr>;
  using StateList = std::vector<StatePtr>;

  // For the pool; FSMs are made by Create.
  FSM() = default;

  // A pooled FSM holding `states` (none may be null, no two of one class), each initialised in
  // order. Not running until a state is entered.
  static FSM* Create(std::string name, T* owner, StateArray states);
  static FSM* Create(std::string name, T* owner, const StateList& states) {
    return Create(std::move(name), owner, StateArray(states));
  }

  // FSMBase
  const alder::TypeInfo& OwnerType() const override { return alder::TypeRegistry::Get<T>(); }
  int FSMStateCount() const override { return static_cast<int>(fsmStateDict.size()); }
  bool IsRunning() const override { return currentState != nullptr; }
  const std::string& CurrentStateName() const override;
  void OnRefresh() override;
  void Shutdown() override;

  // IFSM<T>
  using IFSM<T>::HasState;
  using IFSM<T>::ChangeState;
  using IFSM<T>::PeekState;
  using IFSM<T>::GetAllState;
  T* Owner() const override;
  FSMState<T>* CurrentState() const override { return currentState.get(); }
  bool IsDestoryed() const override { return isDestoryed; }
  FSMState<T>* DefaultState() const override { return defaultState; }
  void set_DefaultState(FSMState<T>* state) override { defaultState = state; }
  typename IFSM<T>::StateChange& OnStateChange() override { return onStateChange; }
  void ChangeToDefaultState() override;
  bool HasState(const alder::TypeInfo* stateType) const override;
  void ChangeState(const alder::TypeInfo* stateType) override;
  void GetAllState(std::vector<FSMState<T>*>& result) const override;
  bool PeekState(const alder::TypeInfo* stateType, FSMState<T>*& state) const override;
  std::vector<FSMState<T>*> GetAllState() const override;

  // IReference: back to a new object's state, without any callback (Shutdown runs those first).
  // Owner, default state, listeners and the paused flag go too, so the next FSM built from
  // this object starts clean.
  void Clear() override;

 protected:
  FSMState<T>* FindStateOfType(const alder::TypeInfo& stateType) const override;
  void ChangeToStateOfType(const alder::TypeInfo& stateType) override;

 private:
  struct StateEntry {
    const alder::TypeInfo* type;
    StatePtr state;
  };

  bool IsStateType(const alder::TypeInfo& type) const {
    return stateBaseType->IsAssignableFrom(type);
  }
  const StateEntry* FindEntry(const alder::TypeInfo& stateType) const;
  // False once a callback has handed this object back.
  bool StillSame(std::uint64_t generation) const noexcept {
    return Generation() == generation && !isDestoryed;
  }

  const alder::TypeInfo* stateBaseType = &alder::TypeRegistry::Get<FSMState<T>>();
  detail::OwnerSlot<T> owner{};
  StatePtr currentState;
  bool isDestoryed = false;
  FSMState<T>* defaultState = nullptr;
  typename IFSM<T>::StateChange onStateChange;
  // In the order the states were given; the map of the managed design, kept as a list because
  // a machine has a handful of states and its order is the order callers see.
  std::vector<StateEntry> fsmStateDict;
  bool shuttingDown = false;
};

template <class T>
requires std::is_class_v<T> FSM<T>
*FSM<T>::Create(std::string name, T* owner, StateArray states) {
  if (states.empty()) FSMErrors::ThrowNoStates();
  // Everything is checked before anything is built, so a refused list leaves no half-made FSM
  // and initialises no state.
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (!states[i]) FSMErrors::ThrowNoStates();
    const alder::TypeInfo& type = detail::RuntimeTypeOf(typeid(*states[i]));
    for (std::size_t j = 0; j < i; ++j)
      if (&detail::RuntimeTypeOf(typeid(*states[j])) == &type) FSMErrors::ThrowDuplicateState(type);
  }

  FSM* fsm = ReferencePool::Acquire<FSM>();
  fsm->set_Name(std::move(name));
  fsm->owner = owner;
  fsm->isDestoryed = false;
  try {
    for (const StatePtr& state : states) {
      state->OnInitialization(*fsm);
      fsm->fsmStateDict.push_back({&detail::RuntimeTypeOf(typeid(*state)), state});
    }
  } catch (...) {
    ReferencePool::Release(fsm);
    throw;
  }
  return fsm;
}

template <class T>
requires std::is_class_v<T>
const std::string& FSM<T>::CurrentStateName() const {
  static const std::string none = "<NULL>";
  for (const StateEntry& entry : fsmStateDict)
    if (entry.state == currentState) return entry.type->FullName();
  return none;
}

template <class T>
requires std::is_class_v<T> T* FSM<T>::Owner() const {
  if constexpr (std::is_base_of_v<alder::Object, T>)
    return owner.get();
  else
    return owner;
}

template <class T>
requires std::is_class_v<T>
void FSM<T>::OnRefresh() {
  if (Pause() || !currentState) return;
  const std::uint64_t generation = Generation();
  StatePtr state = currentState;
  state->RefreshSwitch(*this);
  if (!StillSame(generation) || !currentState) return;
  state = currentState;
  state->OnStateUpdate(*this);
}

template <class T>
requires std::is_class_v<T>
void FSM<T>::Shutdown() {
  if (isDestoryed || shuttingDown) return;
  shuttingDown = true;
  // Handed back even when a callback throws: the FSM's tables no longer list it.
  struct HandBack {
    FSM* fsm;
    ~HandBack() { ReferencePool::Release(fsm); }
  } handBack{this};
  if (currentState) {
    StatePtr state = currentState;
    state->OnStateExit(*this);
  }
  for (std::size_t i = 0; i < fsmStateDict.size(); ++i) {
    StatePtr state = fsmStateDict[i].state;
    state->OnTermination(*this);
  }
}

template <class T>
requires std::is_class_v<T>
void FSM<T>::Clear() {
  ResetBase();
  owner = nullptr;
  currentState.reset();
  isDestoryed = true;
  defaultState = nullptr;
  onStateChange.Clear();
  fsmStateDict.clear();
  shuttingDown = false;
}

template <class T>
requires std::is_class_v<T>
void FSM<T>::ChangeToDefaultState() {
  if (defaultState == nullptr) return;
  const StateEntry* entry = FindEntry(detail::RuntimeTypeOf(typeid(*defaultState)));
  if (!entry) return;
  const std::uint64_t generation = Generation();
  StatePtr next = entry->state;
  currentState = next;
  next->OnStateEnter(*this);
  if (StillSame(generation)) onStateChange.Invoke(nullptr, next.get());
}

template <class T>
requires std::is_class_v<T>
bool FSM<T>::HasState(const alder::TypeInfo* stateType) const {
  if (stateType == nullptr) FSMErrors::ThrowNullStateType();
  if (!IsStateType(*stateType)) FSMErrors::ThrowInvalidStateType(*stateType);
  return FindEntry(*stateType) != nullptr;
}

template <class T>
requires std::is_class_v<T>
void FSM<T>::ChangeState(const alder::TypeInfo* stateType) {
  if (stateType == nullptr) FSMErrors::ThrowNullStateType();
  if (!IsStateType(*stateType)) FSMErrors::ThrowInvalidStateType(*stateType);
  ChangeToStateOfType(*stateType);
}

template <class T>
requires std::is_class_v<T>
void FSM<T>::ChangeToStateOfType(const alder::TypeInfo& stateType) {
  const StateEntry* entry = FindEntry(stateType);
  if (!entry) return;
  const std::uint64_t generation = Generation();
  StatePtr next = entry->state;
  StatePtr previous = currentState;
  if (previous) {
    previous->OnStateExit(*this);
    if (!StillSame(generation)) return;
  }
  currentState = next;
  next->OnStateEnter(*this);
  if (StillSame(generation)) onStateChange.Invoke(previous.get(), next.get());
}

template <class T>
requires std::is_class_v<T>
void FSM<T>::GetAllState(std::vector<FSMState<T>*>& result) const { result = GetAllState(); }

template <class T>
requires std::is_class_v<T> std::vector < FSMState<T>
* > FSM<T>::GetAllState() const {
  std::vector<FSMState<T>*> states;
  states.reserve(fsmStateDict.size());
  for (const StateEntry& entry : fsmStateDict) states.push_back(entry.state.get());
  return states;
}

template <class T>
requires std::is_class_v<T>
bool FSM<T>::PeekState(const alder::TypeInfo* stateType, FSMState<T>*& state) const {
  if (stateType == nullptr) FSMErrors::ThrowNullPeekType();
  if (!IsStateType(*stateType)) FSMErrors::ThrowInvalidPeekType(*stateType);
  state = FindStateOfType(*stateType);
  return state != nullptr;
}

template <class T>
requires std::is_class_v<T> FSMState<T>
*FSM<T>::FindStateOfType(const alder::TypeInfo& stateType) const {
  const StateEntry* entry = FindEntry(stateType);
  return entry ? entry->state.get() : nullptr;
}

template <class T>
requires std::is_class_v<T>
const typename FSM<T>::StateEntry* FSM<T>::FindEntry(const alder::TypeInfo& stateType) const {
  for (const StateEntry& entry : fsmStateDict)
    if (entry.type == &stateType) return &entry;
  return nullptr;
}

}  // namespace CorvidFramework::Core
