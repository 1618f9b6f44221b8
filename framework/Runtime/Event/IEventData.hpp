#pragma once
// A listener record as its callback's form sees it: IEventData<> for callbacks without
// arguments, IEventData<T1> for callbacks taking one argument (the bus passes its argument array).
#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/Event/OwnerHandle.hpp"

namespace CorvidFramework::Core {

template <class... T1>
class IEventData {
  static_assert(sizeof...(T1) <= 1, "a listener takes no argument or one");

 public:
  using Callback = alder::Action<T1...>;

  virtual ~IEventData() = default;
  virtual int GetEvent() const = 0;
  virtual const Callback& Listener() const = 0;
  virtual const OwnerHandle& Handle() const = 0;
};

}  // namespace CorvidFramework::Core
