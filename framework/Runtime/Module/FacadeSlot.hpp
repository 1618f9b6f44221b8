#pragma once
// One module reference of the facade: created through the module center on first read,
// accepted from a launcher only while nothing is held.
#include "engine/core/object/ref.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"

namespace CorvidFramework::detail {

// A plain module: absent means "no pointer stored".
template <class T>
class PlainModuleSlot {
 public:
  template <class... CreateArgs>
  T* Get(CreateArgs&&... createArgs) {
    if (!_stored)
      _stored = Core::ModuleCenter::CreateModule<T>(std::forward<CreateArgs>(createArgs)..., 0);
    return _stored;
  }
  bool Set(T* module) {
    if (_stored) return false;
    _stored = module;
    return _stored != nullptr;
  }
  void Forget() noexcept { _stored = nullptr; }

 private:
  T* _stored = nullptr;
};

// A scene-component module: a stored component whose object was destroyed counts as absent.
template <class T>
class ActorModuleSlot {
 public:
  T* Get() {
    if (!_stored) _stored = Core::ModuleCenter::CreateModule<T>(0);
    return _stored.get();
  }
  bool Set(T* module) {
    if (_stored) return false;
    _stored = module;
    return static_cast<bool>(_stored);
  }
  void Forget() noexcept { _stored = nullptr; }

 private:
  alder::Ref<T> _stored;
};

}  // namespace CorvidFramework::detail
