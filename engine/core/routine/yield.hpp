#pragma once
// What a frame routine can wait for. A routine `co_yield`s one of these (or nullptr for
// "next frame", another Routine to run it nested, or a Coroutine handle to wait for it).
#include <concepts>
#include <functional>

namespace alder {

// Resume after this many seconds of scaled game time (never while the time scale is 0).
struct WaitForSeconds {
  float seconds = 0;
};
// Resume after this many seconds of unscaled time.
struct WaitForSecondsRealtime {
  float seconds = 0;
};
// Resume at the end of this frame, after rendering.
struct WaitForEndOfFrame {};
// Resume after the next fixed step's FixedUpdate.
struct WaitForFixedUpdate {};
// g++ 12 destroys a temporary written inside a co_yield operand twice when it owns memory
// (`co_yield WaitUntil{[copy] {...}}` corrupts memory, and so does a temporary WaitUntil or
// WaitWhile around a named lambda). Name both first:
//   auto ready = [copy] { ... };
//   alder::WaitUntil wait{ready};
//   co_yield wait;
// Resume on the first frame on which the predicate holds.
struct WaitUntil {
  std::function<bool()> predicate;
};
// Resume on the first frame on which the predicate no longer holds.
struct WaitWhile {
  std::function<bool()> predicate;
};

// Any object that says whether a routine must keep waiting on it: asynchronous operations
// (web requests, bundle loads, worker tasks) and custom yield instructions.
template <class T>
concept YieldInstruction = requires(const T& t) {
  { t.keepWaiting() } -> std::convertible_to<bool>;
};

// A base for custom yield instructions defined by subclassing.
class CustomYieldInstruction {
 public:
  virtual ~CustomYieldInstruction() = default;
  virtual bool keepWaiting() const = 0;
};

}  // namespace alder
