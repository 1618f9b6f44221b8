#pragma once
// The owner a listener or a timer is registered with: any object, engine object or not.
//
// Two questions are asked of an owner: is it still there (a plain object while its pointer is
// set; an engine object only until it is destroyed, the engine's null test), and is it the very
// object a caller names again at removal (identity). Engine objects are kept through a weak
// handle, so a destroyed owner never dangles and its identity cannot be taken over by a new
// object at the same address.
#include <cstddef>
#include <type_traits>

#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"

namespace CorvidFramework::Core {

class OwnerHandle {
 public:
  OwnerHandle() noexcept = default;
  OwnerHandle(std::nullptr_t) noexcept {}

  template <class T>
  OwnerHandle(T* object) noexcept {
    if (!object) return;
    if constexpr (std::is_base_of_v<alder::Object, std::remove_cv_t<T>>) {
      _engineObject = alder::Ref<alder::Object>(
          const_cast<alder::Object*>(static_cast<const alder::Object*>(object)));
      _identity = _engineObject.anchor();
    } else if constexpr (std::is_polymorphic_v<T>) {
      // The whole object, whichever base the caller happens to hold it by.
      _identity = dynamic_cast<const void*>(object);
    } else {
      _identity = static_cast<const void*>(object);
    }
  }

  template <class T>
  OwnerHandle(const alder::Ref<T>& object) noexcept
      : _engineObject(object), _identity(object.anchor()) {}

  // Present, and not a destroyed engine object.
  bool IsAlive() const noexcept {
    return _identity && (!_engineObject.IsAssigned() || static_cast<bool>(_engineObject));
  }

  // What IsAlive reads, copied out without a count on the engine object: valid while the handle
  // it came from lives. Lets a caller test many owners without reaching through each handle.
  class Probe {
   public:
    bool IsAlive() const noexcept {
      return _identity && (!_engineObject.IsAssigned() || static_cast<bool>(_engineObject));
    }

   private:
    friend class OwnerHandle;
    const void* _identity = nullptr;
    alder::RefView _engineObject;
  };
  Probe probe() const noexcept {
    Probe p;
    p._identity = _identity;
    p._engineObject = _engineObject.view();
    return p;
  }

  // Identity: the very same object (a destroyed engine object is still itself).
  bool IsSameObject(const OwnerHandle& other) const noexcept {
    return _identity == other._identity;
  }

 private:
  alder::Ref<alder::Object> _engineObject;
  const void* _identity = nullptr;
};

}  // namespace CorvidFramework::Core
