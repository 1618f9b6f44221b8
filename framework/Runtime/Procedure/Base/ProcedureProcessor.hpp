#pragma once
// Holds the procedure nodes, one per concrete class, and the one that is current; announces
// every addition, removal and switch by node type.
//
// The processor shares ownership of its nodes and keeps a node alive while one of its own
// callbacks runs, so a node may remove itself. Main thread only.
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "framework/Runtime/Procedure/Base/ProcedureNode.hpp"

namespace CorvidFramework::Core {

class ProcedureManager;

class ProcedureProcessor {
 public:
  using NodePtr = std::shared_ptr<ProcedureNode>;
  // (exited node type or null, entered node type or null).
  using NodeChange = alder::Event<const alder::TypeInfo*, const alder::TypeInfo*>;
  using NodeEvent = alder::Event<const alder::TypeInfo*>;

  explicit ProcedureProcessor(ProcedureManager* handle) : _handle(handle) {}
  ProcedureProcessor(const ProcedureProcessor&) = delete;
  ProcedureProcessor& operator=(const ProcedureProcessor&) = delete;

  // The module this processor belongs to.
  ProcedureManager* Handle() const noexcept { return _handle; }
  ProcedureNode* CurrentNode() const noexcept { return currentNode.node.get(); }
  int NodeCount() const noexcept { return static_cast<int>(typeNodeDict.size()); }
  NodeChange& OnProcedureNodeChange() noexcept { return onProcedureNodeChange; }
  NodeEvent& OnProcedureNodeAdd() noexcept { return onProcedureNodeAdd; }
  NodeEvent& OnProcedureNodeRemove() noexcept { return onProcedureNodeRemove; }

  // False, and nothing else, when a node of the same class is held already. Otherwise the node
  // is initialised and announced. Throws ArgumentNullException for a null node.
  bool AddNode(NodePtr node);
  void AddNodes(std::span<const NodePtr> nodes);
  void AddNodes(std::initializer_list<NodePtr> nodes) {
    AddNodes(std::span<const NodePtr>(nodes.begin(), nodes.size()));
  }
  // A current node is exited and stops being current before it is destroyed.
  bool RemoveNode(const alder::TypeInfo* nodeType);
  bool HasNode(const alder::TypeInfo* nodeType) const { return Find(nodeType) != nullptr; }
  bool PeekNode(const alder::TypeInfo* nodeType, ProcedureNode*& node) const;
  // Exits the current node and enters the node of that class; nothing when none is held.
  // Switching to the current node exits and re-enters it.
  void ChangeNode(const alder::TypeInfo* nodeType);
  // OnUpdate of the current node.
  void Refresh();
  // Exits the current node, destroys every node and forgets them all.
  void ClearAllNode();

 private:
  struct Entry {
    const alder::TypeInfo* type = nullptr;
    NodePtr node;
  };

  const Entry* Find(const alder::TypeInfo* nodeType) const;

  Entry currentNode;
  // In the order the nodes were added.
  std::vector<Entry> typeNodeDict;
  NodeChange onProcedureNodeChange;
  NodeEvent onProcedureNodeAdd;
  NodeEvent onProcedureNodeRemove;
  ProcedureManager* const _handle;
};

}  // namespace CorvidFramework::Core
