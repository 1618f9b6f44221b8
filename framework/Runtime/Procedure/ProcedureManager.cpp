/*
 * Calls that take a run-time type check it first, then hand the work to a ProcedureProcessor,
 * which holds the nodes. The processor's events come back through the Forward methods, which put
 * the bare types into a pooled record and raise the manager's own events with it. OnInit creates
 * the processor, so it must run before updating, termination or a call that adds, runs, looks up
 * or removes nodes.
 */
#include "framework/Runtime/Procedure/ProcedureManager.hpp"

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"

ALDER_TYPE(CorvidFramework::Core::ProcedureManager, void, "CorvidFramework.Core.ProcedureManager",
           traits(CorvidFramework::Core::UpdateRefreshAttribute),
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

namespace {
// Hands a record back to the pool when the announcement ends, also when a listener throws.
template <class Record>
struct HandBack {
  // Do not copy a HandBack: the destructor of each copy would release the same record again.
  Record* record;
  ~HandBack() { Record::Release(record); }
};
}  // namespace

// The base type is looked up once here and kept for the comparison in CheckType.
ProcedureManager::ProcedureManager()
    : procedureNodeType(&alder::TypeRegistry::Get<ProcedureNode>()) {}

void ProcedureManager::OnInit(const std::any&) {
  procedureProcessor = std::make_unique<ProcedureProcessor>(this);
  procedureProcessor->OnProcedureNodeAdd() +=
      alder::Action<const alder::TypeInfo*>(this, &ProcedureManager::ForwardNodeAdd);
  procedureProcessor->OnProcedureNodeRemove() +=
      alder::Action<const alder::TypeInfo*>(this, &ProcedureManager::ForwardNodeRemove);
  procedureProcessor->OnProcedureNodeChange() +=
      alder::Action<const alder::TypeInfo*, const alder::TypeInfo*>(
          this, &ProcedureManager::ForwardNodeChange);
}

void ProcedureManager::OnUpdate() { procedureProcessor->Refresh(); }

void ProcedureManager::OnTermination() {
  // The Forward handlers are still attached at this point, so events raised while clearing can
  // reach the manager's listeners.
  procedureProcessor->ClearAllNode();
  procedureProcessor->OnProcedureNodeAdd() -=
      alder::Action<const alder::TypeInfo*>(this, &ProcedureManager::ForwardNodeAdd);
  procedureProcessor->OnProcedureNodeRemove() -=
      alder::Action<const alder::TypeInfo*>(this, &ProcedureManager::ForwardNodeRemove);
  procedureProcessor->OnProcedureNodeChange() -=
      alder::Action<const alder::TypeInfo*, const alder::TypeInfo*>(
          this, &ProcedureManager::ForwardNodeChange);
  Destroy();
}

void ProcedureManager::AddProcedureNodes(std::span<const NodePtr> nodes) {
  procedureProcessor->AddNodes(nodes);
}

void ProcedureManager::RunProcedureNode(const alder::TypeInfo* type) {
  // A bad type throws here, before the processor is touched, so the current node stays as it was.
  CheckType(type);
  procedureProcessor->ChangeNode(type);
}

bool ProcedureManager::HasProcedureNode(const alder::TypeInfo* type) {
  CheckType(type);
  return procedureProcessor->HasNode(type);
}

bool ProcedureManager::PeekProcedureNode(const alder::TypeInfo* type, ProcedureNode*& node) {
  CheckType(type);
  return procedureProcessor->PeekNode(type, node);
}

bool ProcedureManager::RemoveProcedureNode(const alder::TypeInfo* type) {
  CheckType(type);
  return procedureProcessor->RemoveNode(type);
}

void ProcedureManager::RemoveProcedureNodes(std::span<const alder::TypeInfo* const> types) {
  // A type with no node is passed over, as the false result is ignored, but a failed check ends
  // the loop. With {A, null, B}, A is removed, null throws and B stays.
  for (const alder::TypeInfo* type : types) RemoveProcedureNode(type);
}

void ProcedureManager::CheckType(const alder::TypeInfo* type) const {
  // Null is tested first because the next check dereferences the type.
  if (type == nullptr) throw alder::ArgumentNullException("类型无效！");
  if (!procedureNodeType->IsAssignableFrom(*type))
    throw alder::NotImplementedException(
        alder::Format("类型:{0} 不是从ProcedureState继承的", type->FullName()));
}

void ProcedureManager::ForwardNodeAdd(const alder::TypeInfo* type) {
  // The guard is built before Invoke and destroyed after it, so the record stays out of the pool
  // while listeners read it.
  HandBack<ProcedureNodeAddedEventArgs> record{ProcedureNodeAddedEventArgs::Create(type)};
  onProcedureNodeAdd.Invoke(*record.record);
}

void ProcedureManager::ForwardNodeRemove(const alder::TypeInfo* type) {
  HandBack<PorcedureNodeRemovedEventArgs> record{PorcedureNodeRemovedEventArgs::Create(type)};
  onProcedureNodeRemove.Invoke(*record.record);
}

void ProcedureManager::ForwardNodeChange(const alder::TypeInfo* exitedType,
                                         const alder::TypeInfo* enteredType) {
  HandBack<ProcedureNodeChangedEventArgs> record{
      ProcedureNodeChangedEventArgs::Create(exitedType, enteredType)};
  onProcedureNodeChange.Invoke(*record.record);
}

}  // namespace CorvidFramework::Core
