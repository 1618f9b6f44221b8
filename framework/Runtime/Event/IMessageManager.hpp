/*
 * Defines the common interface for adding, removing and dispatching by id, with or without an
 * argument array. The enumeration templates are thin adapters: ToId turns the value into an int
 * and the matching virtual does the work, so an implementer overrides just the integer forms. No
 * state is kept here.
 */
#pragma once
// The listener book shared by the global bus and the per-object dispatchers. Every form taking
// an enumeration converts its value to the integer id and calls the integer form.
#include <concepts>
#include <type_traits>

#include "framework/Runtime/Event/EventData.hpp"
#include "framework/Runtime/Event/OwnerHandle.hpp"

namespace CorvidFramework::Core {

// An enumeration whose values are 32-bit integers.
template <class T>
concept MessageEnum = std::is_enum_v<T> && sizeof(std::underlying_type_t<T>) == 4 &&
                      std::is_integral_v<std::underlying_type_t<T>>;

// A derived class that declares an overload of one of these names hides the inherited ones, so it
// needs a using declaration for each name to keep the enumeration forms callable.
class IMessageManager {
 public:
  virtual ~IMessageManager() = default;

  // A plain int fails the MessageEnum constraint, so integer calls go straight to the virtual and
  // the template cannot call itself.
  template <MessageEnum T>
  void AddEventListener(T eventName, const MessageCallback& listener, OwnerHandle handle) {
    AddEventListener(ToId(eventName), listener, std::move(handle));
  }
  virtual void AddEventListener(int eventId, const MessageCallback& listener,
                                OwnerHandle handle) = 0;
  template <MessageEnum T>
  void AddEventListener(T eventName, const MessageArgsCallback& listener, OwnerHandle handle) {
    AddEventListener(ToId(eventName), listener, std::move(handle));
  }
  virtual void AddEventListener(int eventId, const MessageArgsCallback& listener,
                                OwnerHandle handle) = 0;

  template <MessageEnum T>
  void RemoveEventListener(T eventName, const MessageCallback& listener, OwnerHandle handle) {
    RemoveEventListener(ToId(eventName), listener, std::move(handle));
  }
  virtual void RemoveEventListener(int eventId, const MessageCallback& listener,
                                   OwnerHandle handle) = 0;
  template <MessageEnum T>
  void RemoveEventListener(T eventName, const MessageArgsCallback& listener, OwnerHandle handle) {
    RemoveEventListener(ToId(eventName), listener, std::move(handle));
  }
  virtual void RemoveEventListener(int eventId, const MessageArgsCallback& listener,
                                   OwnerHandle handle) = 0;

  template <MessageEnum T>
  void DispatchEvent(T eventName) {
    DispatchEvent(ToId(eventName));
  }
  virtual void DispatchEvent(int eventId) = 0;
  template <MessageEnum T>
  void DispatchEvent(T eventName, const MessageArgs& arg1) {
    DispatchEvent(ToId(eventName), arg1);
  }
  virtual void DispatchEvent(int eventId, const MessageArgs& arg1) = 0;

  virtual void Clear() = 0;

 protected:
  template <MessageEnum T>
  static int ToId(T eventName) noexcept {
    // Goes through the underlying type first. MessageEvent::ApplicationQuit becomes 10003; an
    // unsigned value above the int range wraps, so 0xFFFFFFFF becomes -1 and shares that id.
    return static_cast<int>(static_cast<std::underlying_type_t<T>>(eventName));
  }
};

}  // namespace CorvidFramework::Core
