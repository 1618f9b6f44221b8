#pragma once
// The procedure module: runs the application's top-level flow as procedure nodes, exactly one
// of them current, and announces every addition, removal and switch as a pooled record.
//
//   auto* procedures = ModuleCenter::CreateModule<ProcedureManager>();
//   procedures->AddProcedureNodes({std::make_shared<LaunchNode>(), std::make_shared<MenuNode>()});
//   procedures->RunProcedureNode<LaunchNode>();
//
// The run-time type forms throw ArgumentNullException named "类型无效！" for a null type and
// NotImplementedException "类型:<full name> 不是从ProcedureState继承的" for a type the registry
// does not know as a ProcedureNode; the generic forms are checked by the compiler. A listener must
// not keep the record it is given. Main thread only.
#include <any>
#include <concepts>
#include <initializer_list>
#include <memory>
#include <span>

#include "engine/core/base/delegate.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"
#include "framework/Runtime/Procedure/Base/ProcedureNode.hpp"
#include "framework/Runtime/Procedure/Base/ProcedureProcessor.hpp"
#include "framework/Runtime/Procedure/EventArgs/PorcedureNodeRemovedEventArgs.hpp"
#include "framework/Runtime/Procedure/EventArgs/ProcedureNodeAddedEventArgs.hpp"
#include "framework/Runtime/Procedure/EventArgs/ProcedureNodeChangedEventArgs.hpp"

namespace CorvidFramework::Core {

class ProcedureManager final : public ModuleSingleton<ProcedureManager>, public IModule {
 public:
  using NodePtr = ProcedureProcessor::NodePtr;

  ProcedureManager();

  int ProcedureNodeCount() const noexcept {
    return procedureProcessor ? procedureProcessor->NodeCount() : 0;
  }
  ProcedureNode* CurrentProcedureNode() const noexcept {
    return procedureProcessor ? procedureProcessor->CurrentNode() : nullptr;
  }
  alder::Event<const ProcedureNodeAddedEventArgs&>& OnProcedureNodeAdd() noexcept {
    return onProcedureNodeAdd;
  }
  alder::Event<const PorcedureNodeRemovedEventArgs&>& OnProcedureNodeRemove() noexcept {
    return onProcedureNodeRemove;
  }
  alder::Event<const ProcedureNodeChangedEventArgs&>& OnProcedureNodeChange() noexcept {
    return onProcedureNodeChange;
  }

  // In order; a node of a class already held is skipped.
  void AddProcedureNodes(std::span<const NodePtr> nodes);
  void AddProcedureNodes(std::initializer_list<NodePtr> nodes) {
    AddProcedureNodes(std::span<const NodePtr>(nodes.begin(), nodes.size()));
  }

  // Switches to the node of that class; nothing when none is held.
  void RunProcedureNode(const alder::TypeInfo* type);
  template <std::derived_from<ProcedureNode> T>
  void RunProcedureNode() {
    procedureProcessor->ChangeNode(&alder::TypeRegistry::Get<T>());
  }

  bool HasProcedureNode(const alder::TypeInfo* type);
  template <std::derived_from<ProcedureNode> T>
  bool HasProcedureNode() {
    return procedureProcessor->HasNode(&alder::TypeRegistry::Get<T>());
  }

  // The node (null when missing) and whether it exists.
  bool PeekProcedureNode(const alder::TypeInfo* type, ProcedureNode*& node);
  template <std::derived_from<ProcedureNode> T>
  bool PeekProcedureNode(T*& node) {
    ProcedureNode* found = nullptr;
    procedureProcessor->PeekNode(&alder::TypeRegistry::Get<T>(), found);
    // The node held under T is exactly of class T.
    node = static_cast<T*>(found);
    return node != nullptr;
  }

  // False when no node of that class is held. A current node is exited first and no node is
  // current afterwards.
  bool RemoveProcedureNode(const alder::TypeInfo* type);
  template <std::derived_from<ProcedureNode> T>
  bool RemoveProcedureNode() {
    return procedureProcessor->RemoveNode(&alder::TypeRegistry::Get<T>());
  }
  void RemoveProcedureNodes(std::span<const alder::TypeInfo* const> types);
  void RemoveProcedureNodes(std::initializer_list<const alder::TypeInfo*> types) {
    RemoveProcedureNodes(std::span<const alder::TypeInfo* const>(types.begin(), types.size()));
  }

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override;
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  // Exits the current node and destroys every node.
  void OnTermination() override;

 private:
  void CheckType(const alder::TypeInfo* type) const;
  void ForwardNodeAdd(const alder::TypeInfo* type);
  void ForwardNodeRemove(const alder::TypeInfo* type);
  void ForwardNodeChange(const alder::TypeInfo* exitedType, const alder::TypeInfo* enteredType);

  std::unique_ptr<ProcedureProcessor> procedureProcessor;
  const alder::TypeInfo* const procedureNodeType;
  alder::Event<const ProcedureNodeAddedEventArgs&> onProcedureNodeAdd;
  alder::Event<const PorcedureNodeRemovedEventArgs&> onProcedureNodeRemove;
  alder::Event<const ProcedureNodeChangedEventArgs&> onProcedureNodeChange;
};

}  // namespace CorvidFramework::Core
