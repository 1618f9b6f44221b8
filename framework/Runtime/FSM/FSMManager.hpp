#pragma once
// The FSM module: builds pooled state machines over owner objects, refreshes every one of them
// once a frame in the order they were made, and indexes them in named groups.
//
//   auto* fsms = ModuleCenter::CreateModule<FSMManager>();
//   IFSM<Player>* fsm = fsms->CreateFSM<Player>(player, "actors", {std::make_shared<Idle>(), ...});
//   fsm->ChangeState<Idle>();
//   ...
//   fsms->DestoryFSM<Player>();
//
// An FSM is known by its key (owner type, name). Every FSM lives in the main table, grouped or
// not: a group only indexes FSMs of the main table, so grouped FSMs are refreshed, found and
// destroyed like any other, and a key exists once. State callbacks may create and destroy FSMs
// during the refresh: the frame's walk covers the FSMs present when it began, minus those
// destroyed meanwhile. Misuse throws; nothing is logged. Main thread only.
#include <any>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/FSM/FSM.hpp"
#include "framework/Runtime/FSM/FSMBase.hpp"
#include "framework/Runtime/FSM/FSMErrors.hpp"
#include "framework/Runtime/FSM/FSMGroup.hpp"
#include "framework/Runtime/FSM/IFSM.hpp"
#include "framework/Runtime/FSM/IFSMGroup.hpp"
#include "framework/Runtime/FSM/TypeStringPair.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace CorvidFramework::Core {

class FSMManager final : public ModuleSingleton<FSMManager>, public IModule {
 public:
  template <class T>
  using StateArray = std::type_identity_t<typename FSM<T>::StateArray>;
  template <class T>
  using StateList = std::type_identity_t<typename FSM<T>::StateList>;

  FSMManager() = default;
  // FSMs and groups still held go back to the pool without callbacks.
  ~FSMManager() override;

  int FSMCount() const noexcept { return static_cast<int>(fsmDict.size()); }
  int FSMGroupCount() const noexcept { return static_cast<int>(fsmGroupDict.size()); }

  // Creation: the unnamed FSM of T, or a named one, each in no group or in a named group (made
  // on first use). A key already in use throws ArgumentException "FSMManager : FSM <T> 已存在".
  // The FSM is not running yet: set its DefaultState and ChangeToDefaultState, or ChangeState.
  template <class T>
  IFSM<T>* CreateFSM(T* owner, StateArray<T> states) {
    return CreateFSM<T>(std::string(), owner, std::string(), states);
  }
  template <class T>
  IFSM<T>* CreateFSM(T* owner, const StateList<T>& states) {
    return CreateFSM<T>(std::string(), owner, std::string(), StateArray<T>(states));
  }
  template <class T>
  IFSM<T>* CreateFSM(T* owner, std::string fsmGroupName, StateArray<T> states) {
    return CreateFSM<T>(std::string(), owner, std::move(fsmGroupName), states);
  }
  template <class T>
  IFSM<T>* CreateFSM(T* owner, std::string fsmGroupName, const StateList<T>& states) {
    return CreateFSM<T>(std::string(), owner, std::move(fsmGroupName), StateArray<T>(states));
  }
  template <class T>
  IFSM<T>* CreateFSM(std::string name, T* owner, StateArray<T> states) {
    return CreateFSM<T>(std::move(name), owner, std::string(), states);
  }
  template <class T>
  IFSM<T>* CreateFSM(std::string name, T* owner, const StateList<T>& states) {
    return CreateFSM<T>(std::move(name), owner, std::string(), StateArray<T>(states));
  }
  template <class T>
  IFSM<T>* CreateFSM(std::string name, T* owner, std::string fsmGroupName,
                     const StateList<T>& states) {
    return CreateFSM<T>(std::move(name), owner, std::move(fsmGroupName), StateArray<T>(states));
  }
  template <class T>
  IFSM<T>* CreateFSM(std::string name, T* owner, std::string fsmGroupName, StateArray<T> states);

  // The unnamed FSM of owner type T (or `type`), or null.
  template <class T>
  IFSM<T>* GetFSM() {
    return static_cast<FSM<T>*>(GetFSM(&alder::TypeRegistry::Get<T>()));
  }
  FSMBase* GetFSM(const alder::TypeInfo* type) const;
  // In the order they were made.
  std::vector<FSMBase*> GetAllFSMs() const { return _fsmOrder; }
  template <class T>
  bool HasFSM(const std::string& name = std::string()) const {
    return HasFSM(&alder::TypeRegistry::Get<T>(), name);
  }
  bool HasFSM(const alder::TypeInfo* type, const std::string& name) const;

  // Destroys the unnamed FSM of owner type T (or `type`); nothing when there is none.
  template <class T>
  void DestoryFSM() {
    DestoryFSM(&alder::TypeRegistry::Get<T>());
  }
  void DestoryFSM(const alder::TypeInfo* type);

  // Moves the FSM (T, name) out of its group and into an existing group; with no such group it
  // ends up in none. Nothing for an FSM that does not exist.
  template <class T>
  void SetFSMGroup(const std::string& fsmGroupName) {
    SetFSMGroup(TypeStringPair(&alder::TypeRegistry::Get<T>()), fsmGroupName);
  }
  template <class T>
  void SetFSMGroup(const std::string& name, const std::string& fsmGroupName) {
    SetFSMGroup(TypeStringPair(&alder::TypeRegistry::Get<T>(), name), fsmGroupName);
  }
  bool PeekFSMGroup(const std::string& fsmGroupName, IFSMGroup*& fsmGroup) const;
  bool HasFSMGroup(const std::string& fsmGroupName) const {
    return fsmGroupDict.contains(fsmGroupName);
  }
  // Dissolves the group; its FSMs go on with an empty GroupName.
  void RemoveFSMGroup(const std::string& fsmGroupName);
  // Shuts every FSM down and dissolves every group.
  void DestoryAllFSM();

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override;
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  // FSMs stay as they are.
  void OnTermination() override { Destroy(); }

 private:
  struct RefreshEntry {
    FSMBase* fsm;
    std::uint64_t generation;
  };

  void AddToTables(const TypeStringPair& key, FSMBase* fsm, const std::string& fsmGroupName);
  void SetFSMGroup(const TypeStringPair& key, const std::string& fsmGroupName);
  FSMGroup* FindGroup(const std::string& fsmGroupName) const;
  void RemoveFromOrder(const FSMBase* fsm);

  std::unordered_map<TypeStringPair, FSMBase*> fsmDict;
  std::unordered_map<std::string, FSMGroup*> fsmGroupDict;
  // The main table's FSMs in the order they were made: the refresh order.
  std::vector<FSMBase*> _fsmOrder;
  // Reused every frame, so the refresh allocates nothing once it has grown to the table's size.
  std::vector<RefreshEntry> _refreshSnapshot;
};

template <class T>
IFSM<T>* FSMManager::CreateFSM(std::string name, T* owner, std::string fsmGroupName,
                               StateArray<T> states) {
  const TypeStringPair key(&alder::TypeRegistry::Get<T>(), name);
  if (fsmDict.contains(key)) FSMErrors::ThrowDuplicateFSM(*key.Type());
  FSM<T>* fsm = FSM<T>::Create(std::move(name), owner, states);
  AddToTables(key, fsm, fsmGroupName);
  return fsm;
}

}  // namespace CorvidFramework::Core
