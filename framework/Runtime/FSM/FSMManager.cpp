#include "framework/Runtime/FSM/FSMManager.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"

ALDER_TYPE(CorvidFramework::Core::FSMManager, void, "CorvidFramework.Core.FSMManager",
           traits(CorvidFramework::Core::UpdateRefreshAttribute),
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

FSMManager::~FSMManager() {
  for (auto& [name, group] : fsmGroupDict) ReferencePool::Release(group);
  // Handed back as they are: the module is gone, so no state is exited or terminated.
  for (FSMBase* fsm : _fsmOrder) ReferencePool::Release(dynamic_cast<IReference*>(fsm));
}

void FSMManager::OnInit(const std::any&) {
  fsmDict.clear();
  fsmGroupDict.clear();
  _fsmOrder.clear();
}

void FSMManager::OnUpdate() {
  ALDER_ASSERT_MAIN_THREAD();
  if (_fsmOrder.empty()) return;
  // A state callback may create or destroy FSMs, so the walk goes over a copy; an FSM destroyed
  // meanwhile has a new generation (its object may even serve a new FSM by now) and is skipped.
  _refreshSnapshot.clear();
  for (FSMBase* fsm : _fsmOrder) _refreshSnapshot.push_back({fsm, fsm->Generation()});
  for (const RefreshEntry& entry : _refreshSnapshot) {
    if (entry.fsm->Generation() == entry.generation) entry.fsm->OnRefresh();
  }
}

void FSMManager::AddToTables(const TypeStringPair& key, FSMBase* fsm,
                             const std::string& fsmGroupName) {
  ALDER_ASSERT_MAIN_THREAD();
  // A state's OnInitialization may have made an FSM of the same key meanwhile.
  if (!fsmDict.try_emplace(key, fsm).second) {
    fsm->Shutdown();
    FSMErrors::ThrowDuplicateFSM(*key.Type());
  }
  _fsmOrder.push_back(fsm);
  if (fsmGroupName.empty()) return;
  FSMGroup* group = FindGroup(fsmGroupName);
  if (group == nullptr) {
    group = ReferencePool::Acquire<FSMGroup>();
    group->set_GroupName(fsmGroupName);
    fsmGroupDict.emplace(fsmGroupName, group);
  }
  group->AddFSM(key, fsm);
}

FSMBase* FSMManager::GetFSM(const alder::TypeInfo* type) const {
  auto found = fsmDict.find(TypeStringPair(type));
  return found != fsmDict.end() ? found->second : nullptr;
}

bool FSMManager::HasFSM(const alder::TypeInfo* type, const std::string& name) const {
  return fsmDict.contains(TypeStringPair(type, name));
}

void FSMManager::DestoryFSM(const alder::TypeInfo* type) {
  ALDER_ASSERT_MAIN_THREAD();
  const TypeStringPair key(type);
  auto found = fsmDict.find(key);
  if (found == fsmDict.end()) return;
  FSMBase* fsm = found->second;
  // Out of every table before its states hear of it, so a callback cannot reach it again.
  fsmDict.erase(found);
  RemoveFromOrder(fsm);
  if (!fsm->GroupName().empty()) {
    if (FSMGroup* group = FindGroup(fsm->GroupName())) group->RemoveFSM(key);
  }
  fsm->set_GroupName(std::string());
  fsm->Shutdown();
}

void FSMManager::SetFSMGroup(const TypeStringPair& key, const std::string& fsmGroupName) {
  auto found = fsmDict.find(key);
  if (found == fsmDict.end()) return;
  FSMBase* fsm = found->second;
  if (!fsm->GroupName().empty()) {
    if (FSMGroup* group = FindGroup(fsm->GroupName())) group->RemoveFSM(key);
    fsm->set_GroupName(std::string());
  }
  if (FSMGroup* target = FindGroup(fsmGroupName)) target->AddFSM(key, fsm);
}

bool FSMManager::PeekFSMGroup(const std::string& fsmGroupName, IFSMGroup*& fsmGroup) const {
  fsmGroup = FindGroup(fsmGroupName);
  return fsmGroup != nullptr;
}

void FSMManager::RemoveFSMGroup(const std::string& fsmGroupName) {
  auto found = fsmGroupDict.find(fsmGroupName);
  if (found == fsmGroupDict.end()) return;
  FSMGroup* group = found->second;
  fsmGroupDict.erase(found);
  for (const auto& [key, fsm] : group->FSMDict()) fsm->set_GroupName(std::string());
  ReferencePool::Release(group);
}

void FSMManager::DestoryAllFSM() {
  ALDER_ASSERT_MAIN_THREAD();
  // The tables are emptied first: callbacks see no FSM, and one they create survives.
  std::vector<FSMBase*> fsms = std::move(_fsmOrder);
  _fsmOrder.clear();
  fsmDict.clear();
  std::unordered_map<std::string, FSMGroup*> groups = std::move(fsmGroupDict);
  fsmGroupDict.clear();

  // Every FSM is shut down even when a callback throws; the first error is passed on.
  std::exception_ptr firstError;
  for (FSMBase* fsm : fsms) {
    fsm->set_GroupName(std::string());
    try {
      fsm->Shutdown();
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  for (auto& [name, group] : groups) ReferencePool::Release(group);
  ReferencePool::RemoveAll<FSMGroup>();
  if (firstError) std::rethrow_exception(firstError);
}

FSMGroup* FSMManager::FindGroup(const std::string& fsmGroupName) const {
  auto found = fsmGroupDict.find(fsmGroupName);
  return found != fsmGroupDict.end() ? found->second : nullptr;
}

void FSMManager::RemoveFromOrder(const FSMBase* fsm) {
  auto found = std::find(_fsmOrder.begin(), _fsmOrder.end(), fsm);
  if (found != _fsmOrder.end()) _fsmOrder.erase(found);
}

}  // namespace CorvidFramework::Core
