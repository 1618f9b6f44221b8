#pragma once
// One step of the application's top-level flow. A processor holds one node per concrete class;
// exactly one node at a time is current and receives OnUpdate every frame.
//
//   class LaunchNode : public ProcedureNode {
//     void OnUpdate(ProcedureProcessor& processor) override { if (done)
//     ChangeState<MenuNode>(processor); }
//   };
//   ALDER_TYPE(game::LaunchNode, CorvidFramework::Core::ProcedureNode, "Game.LaunchNode");
//
// Registering the class with ProcedureNode as its base lets the module's run-time type forms
// accept it and gives the event records its name.
#include <concepts>

#include "engine/core/reflection/type_registry.hpp"

namespace CorvidFramework::Core {

class ProcedureProcessor;

class ProcedureNode {
 public:
  ProcedureNode(const ProcedureNode&) = delete;
  ProcedureNode& operator=(const ProcedureNode&) = delete;
  virtual ~ProcedureNode() = default;

  virtual void OnInit(ProcedureProcessor& processor) { (void)processor; }
  virtual void OnEnter(ProcedureProcessor& processor) { (void)processor; }
  virtual void OnUpdate(ProcedureProcessor& processor) { (void)processor; }
  virtual void OnExit(ProcedureProcessor& processor) { (void)processor; }
  virtual void OnDestroy(ProcedureProcessor& processor) { (void)processor; }

  // Asks the processor to switch to the node of that class (nothing when it holds none).
  void ChangeState(ProcedureProcessor& processor, const alder::TypeInfo* stateType);
  template <std::derived_from<ProcedureNode> T>
  void ChangeState(ProcedureProcessor& processor) {
    ChangeState(processor, &alder::TypeRegistry::Get<T>());
  }

 protected:
  ProcedureNode() = default;
};

}  // namespace CorvidFramework::Core
