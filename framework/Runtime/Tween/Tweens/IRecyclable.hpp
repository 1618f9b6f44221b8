#pragma once
// An object a pool hands out and takes back: its Recycle callback hands it back.
#include "engine/core/base/delegate.hpp"

namespace CorvidFramework::Core {

template <class T>
class IRecyclable {
 public:
  virtual ~IRecyclable() = default;
  virtual const alder::Action<T*>& Recycle() const = 0;
  virtual void set_Recycle(alder::Action<T*> value) = 0;
};

}  // namespace CorvidFramework::Core
