#pragma once
// One module reference of the facade: created through the module center on first read,
// accepted from a launcher only while nothing is held.
#include <cstdint>

#include "engine/core/object/ref.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"

namespace CorvidFramework::detail {

// A plain module: absent means no pointer stored, or one to a module that has left the module
// center since (DestroyModule frees it), so the next read creates the module anew.
template <class T>
class PlainModuleSlot {
 public:
  template <class... CreateArgs>
  T* Get(CreateArgs&&... createArgs) {
    ForgetUnregistered();
    if (!_stored)
      _stored = Core::ModuleCenter::CreateModule<T>(std::forward<CreateArgs>(createArgs)..., 0);
    return _stored;
  }
  // The same, with the create parameter made only when the module is created.
  template <class MakeCreateParam>
  T* GetMaking(MakeCreateParam&& makeCreateParam) {
    ForgetUnregistered();
    if (!_stored) _stored = Core::ModuleCenter::CreateModule<T>(makeCreateParam(), 0);
    return _stored;
  }
  bool Set(T* module) {
    ForgetUnregistered();
    if (_stored) return false;
    _stored = module;
    return _stored != nullptr;
  }
  void Forget() noexcept { _stored = nullptr; }
  // Whether a registered module is held (the next Get creates none).
  bool Held() noexcept {
    ForgetUnregistered();
    return _stored != nullptr;
  }

 private:
  // The registry is searched only after some module left it, so a read stays a compare.
  void ForgetUnregistered() noexcept {
    const std::uint64_t unregistered = Core::ModuleCenter::UnregisteredCount();
    if (_seenUnregistered == unregistered) return;
    _seenUnregistered = unregistered;
    if (_stored && !Core::ModuleCenter::IsRegistered(_stored)) _stored = nullptr;
  }

  T* _stored = nullptr;
  std::uint64_t _seenUnregistered = 0;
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
