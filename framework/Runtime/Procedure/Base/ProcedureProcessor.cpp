/*
 * Runs a state machine whose nodes are keyed by their run-time class. Adding initialises a node
 * without making it current; ChangeNode exits the old node and enters the new one, and Refresh
 * updates whichever is current. Callbacks may re-enter the processor, so entries are copied and
 * shared pointers held before any callback runs.
 */
#include "framework/Runtime/Procedure/Base/ProcedureProcessor.hpp"

#include <typeinfo>
#include <utility>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace CorvidFramework::Core {

namespace {
// The registry entry of the node's run-time class, registered or not.
const alder::TypeInfo* TypeOfNode(const ProcedureNode& node) {
  // typeid on a polymorphic reference gives the object's own class, so a LaunchNode held through a
  // ProcedureNode pointer is keyed as LaunchNode.
  return &alder::TypeRegistry::GetById(typeid(node));
}
}  // namespace

bool ProcedureProcessor::AddNode(NodePtr node) {
  ALDER_ASSERT_MAIN_THREAD();
  if (!node) throw alder::ArgumentNullException("node");
  const alder::TypeInfo* type = TypeOfNode(*node);
  if (Find(type)) return false;
  // Stored before OnInit, so the node can already be found, or switched to, from its own OnInit.
  // Listeners hear of it last.
  typeNodeDict.push_back({type, node});
  node->OnInit(*this);
  onProcedureNodeAdd.Invoke(type);
  return true;
}

void ProcedureProcessor::AddNodes(std::span<const NodePtr> nodes) {
  // Duplicates are skipped and the rest still added; a null node throws and leaves the earlier
  // ones in place.
  for (const NodePtr& node : nodes) AddNode(node);
}

bool ProcedureProcessor::RemoveNode(const alder::TypeInfo* nodeType) {
  ALDER_ASSERT_MAIN_THREAD();
  const Entry* found = Find(nodeType);
  if (!found) return false;
  // Out of the table first: a change to this type from its own OnExit finds nothing.
  Entry removed = *found;
  // The distance from data() is the entry's index. After the erase, found no longer points at this
  // entry, hence the copy above.
  typeNodeDict.erase(typeNodeDict.begin() + (found - typeNodeDict.data()));
  if (currentNode.node == removed.node) {
    removed.node->OnExit(*this);
    // OnExit may have switched to another node; that one stays current.
    if (currentNode.node == removed.node) currentNode = {};
  }
  removed.node->OnDestroy(*this);
  onProcedureNodeRemove.Invoke(removed.type);
  return true;
}

bool ProcedureProcessor::PeekNode(const alder::TypeInfo* nodeType, ProcedureNode*& node) const {
  const Entry* found = Find(nodeType);
  // The output is always written, null when no such node is held. The pointer carries no
  // ownership.
  node = found ? found->node.get() : nullptr;
  return node != nullptr;
}

void ProcedureProcessor::ChangeNode(const alder::TypeInfo* nodeType) {
  ALDER_ASSERT_MAIN_THREAD();
  const Entry* found = Find(nodeType);
  if (!found) return;
  // A copy, because OnExit may add or remove nodes and so move the table that found points into.
  const Entry next = *found;
  const alder::TypeInfo* exitedType = nullptr;
  if (currentNode.node) {
    NodePtr exiting = currentNode.node;
    exiting->OnExit(*this);
    exitedType = currentNode.type;
  }
  currentNode = next;
  next.node->OnEnter(*this);
  // Read after OnEnter, which may switch again. Going from A to B, whose OnEnter switches to C,
  // announces (B, C) first and then (A, C).
  const alder::TypeInfo* enteredType = currentNode.type;
  onProcedureNodeChange.Invoke(exitedType, enteredType);
}

void ProcedureProcessor::Refresh() {
  ALDER_ASSERT_MAIN_THREAD();
  if (!currentNode.node) return;
  // This reference keeps the node alive until OnUpdate returns, even if the call removes it.
  NodePtr node = currentNode.node;
  node->OnUpdate(*this);
}

// Raises no change or removal event of its own, so listeners are not told of the nodes that go.
void ProcedureProcessor::ClearAllNode() {
  if (currentNode.node) {
    NodePtr exiting = currentNode.node;
    exiting->OnExit(*this);
  }
  currentNode = {};
  // Moved out before the walk, so an OnDestroy that looks up or adds nodes works on the emptied
  // table and cannot disturb the loop.
  std::vector<Entry> nodes = std::move(typeNodeDict);
  typeNodeDict.clear();
  for (const Entry& entry : nodes) entry.node->OnDestroy(*this);
}

// The result points into the table and holds only until a node is added or removed.
const ProcedureProcessor::Entry* ProcedureProcessor::Find(const alder::TypeInfo* nodeType) const {
  if (nodeType == nullptr) return nullptr;
  for (const Entry& entry : typeNodeDict)
    if (entry.type == nodeType) return &entry;
  return nullptr;
}

}  // namespace CorvidFramework::Core
