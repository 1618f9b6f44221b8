#pragma once
// Frame routines: C++20 coroutines stepped by the engine's frame loop.
//
//   alder::Routine Blink(Light& light) {
//     while (true) {
//       light.Toggle();
//       co_yield alder::WaitForSeconds{0.5f};
//     }
//   }
//   StartCoroutine(Blink(light));
//
// A Routine is the coroutine object; it does nothing until it is started on a behaviour
// (StartCoroutine) or yielded from another routine, which then runs it nested.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/routine/yield.hpp"

namespace alder {

class Routine;
namespace detail {
struct CoroutineState;
}

// Handle to a started routine; returned by StartCoroutine, accepted by StopCoroutine and
// yieldable from another routine to wait until it has finished.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<detail::CoroutineState> state) : _state(std::move(state)) {}
  bool IsRunning() const noexcept;
  explicit operator bool() const noexcept { return _state != nullptr; }
  bool operator==(const Coroutine& other) const noexcept { return _state == other._state; }
  const std::shared_ptr<detail::CoroutineState>& state() const noexcept { return _state; }

 private:
  std::shared_ptr<detail::CoroutineState> _state;
};

enum class WaitKind : std::uint8_t {
  None,  // just started or resumed inline
  NextFrame,
  Seconds,
  Realtime,
  EndOfFrame,
  FixedUpdate,
  Until,        // predicate must hold
  While,        // predicate must stop holding
  Instruction,  // keepWaiting() must turn false
  Nested,       // a child routine runs on top of this one
  Handle,       // another started routine must finish
};

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;  // Seconds: game time; Realtime: unscaled time
    std::function<bool()> predicate;
    std::coroutine_handle<promise_type> nested;
    std::shared_ptr<detail::CoroutineState> awaited;
    std::exception_ptr error;

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) noexcept;
    std::suspend_always yield_value(WaitForSeconds w) noexcept;
    std::suspend_always yield_value(WaitForSecondsRealtime w) noexcept;
    std::suspend_always yield_value(WaitForEndOfFrame) noexcept;
    std::suspend_always yield_value(WaitForFixedUpdate) noexcept;
    std::suspend_always yield_value(WaitUntil w) noexcept;
    std::suspend_always yield_value(WaitWhile w) noexcept;
    std::suspend_always yield_value(Routine&& child) noexcept;
    std::suspend_always yield_value(const Coroutine& started) noexcept;
    template <YieldInstruction T>
    std::suspend_always yield_value(T&& instruction) {
      wait = WaitKind::Instruction;
      predicate = [held = std::forward<T>(instruction)]() {
        return static_cast<bool>(held.keepWaiting());
      };
      return {};
    }
    // A shared custom instruction, kept alive while waited on.
    std::suspend_always yield_value(std::shared_ptr<CustomYieldInstruction> instruction);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) noexcept : _handle(h) {}
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }

  explicit operator bool() const noexcept { return static_cast<bool>(_handle); }
  // Hands the coroutine frame to whoever will step it (the scheduler or a parent routine).
  Handle Release() noexcept { return std::exchange(_handle, {}); }

 private:
  Handle _handle;
};

}  // namespace alder
