#pragma once
// What every framework module implements. The module center calls OnInit once while creating
// the module, the three ticks only when the module's own class carries the matching refresh
// marker, and OnTermination once when the module is destroyed through it.
#include <any>

namespace CorvidFramework::Core {

class IModule {
 public:
  virtual ~IModule() = default;
  // `createParam` is what the creator passed to ModuleCenter::CreateModule (empty when none).
  virtual void OnInit(const std::any& createParam) = 0;
  virtual void OnUpdate() = 0;
  virtual void OnLateUpdate() = 0;
  virtual void OnFixedUpdate() = 0;
  virtual void OnTermination() = 0;
};

}  // namespace CorvidFramework::Core
