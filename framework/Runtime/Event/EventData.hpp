#pragma once
// One listener record: message id, callback and owner. EventData<> holds a callback without
// arguments, EventData<const MessageArgs*> one that takes the dispatch's argument array.
#include <any>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/Event/IEventData.hpp"
#include "framework/Runtime/Event/IEventDataBase.hpp"
#include "framework/Runtime/Event/OwnerHandle.hpp"

namespace CorvidFramework::Core {

// The argument array of a dispatch; a listener receives nullptr when the sender gave none.
using MessageArgs = std::vector<std::any>;
using MessageCallback = alder::Action<>;
using MessageArgsCallback = alder::Action<const MessageArgs*>;

namespace detail {
// The callback's method name for diagnostics, when the delegate can tell it.
template <class Signature>
std::string CallbackMethodName(const alder::Delegate<Signature>& callback) {
  if constexpr (requires { callback.MethodName(); }) {
    return std::string(callback.MethodName());
  } else {
    return {};
  }
}
}  // namespace detail

template <class... T1>
class EventData final : public IEventDataBase, public IEventData<T1...> {
 public:
  using Callback = typename IEventData<T1...>::Callback;

  EventData(int eventName, Callback listener, OwnerHandle handle)
      : Event(eventName), _listener(std::move(listener)), _handle(std::move(handle)) {}

  int Event;

  int GetEvent() const override { return Event; }
  const Callback& Listener() const override { return _listener; }
  const OwnerHandle& Handle() const override { return _handle; }
  void set_Handle(OwnerHandle handle) { _handle = std::move(handle); }

  std::string LogDebugInfo() const override {
    return "【" + std::to_string(Event) + "】【" + detail::CallbackMethodName(_listener) + "】";
  }
  bool EventDataShouldBeInvoked() const override { return _handle.IsAlive(); }

  // The owner takes no part: the same callback for the same id is one registration.
  bool Equals(const IEventDataBase& other) const override {
    if (typeid(other) != typeid(*this)) return false;
    const auto& record = static_cast<const EventData&>(other);
    return record.Event == Event && record._listener == _listener;
  }
  bool operator==(const EventData& other) const { return Equals(other); }

  // (17 * 23 + id) * 23 + callback hash, wrapping as 32-bit arithmetic does.
  int GetHashCode() const override {
    const auto callbackHash = static_cast<std::uint32_t>(_listener.Hash());
    return static_cast<int>(callbackHash + static_cast<std::uint32_t>(Event) * 23u + 8993u);
  }

 private:
  Callback _listener;
  OwnerHandle _handle;
};

}  // namespace CorvidFramework::Core
