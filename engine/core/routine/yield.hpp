#pragma once
// What a frame routine can wait for. A routine `co_yield`s one of these (or nullptr for
// "next frame", another Routine to run it nested, or a Coroutine handle to wait for it).
#include <concepts>
#include <functional>
#include <type_traits>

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
// A wait test is given as a named object (a lambda, a function, a std::function), never as a
// temporary: g++ 12 destroys a temporary written inside a co_yield operand twice when it owns
// memory (`co_yield WaitUntil{[copy] {...}}` corrupts memory). So a temporary test does not
// compile here:
//   auto ready = [copy] { ... };
//   co_yield alder::WaitUntil{ready};
namespace detail {
template <class F>
concept WaitTest = std::is_invocable_r_v<bool, const F&>;

// The test of a WaitUntil or WaitWhile, copied from a named object.
struct NamedWaitTest {
  NamedWaitTest() = default;
  template <WaitTest F>
  NamedWaitTest(const F& test) : predicate(test) {}
  // A temporary test would be destroyed twice by g++ 12 inside a co_yield: name it first.
  template <WaitTest F>
  NamedWaitTest(const F&& test) = delete;
  std::function<bool()> predicate;
};
}  // namespace detail

// Resume on the first frame on which the predicate holds.
struct WaitUntil : detail::NamedWaitTest {
  using NamedWaitTest::NamedWaitTest;
};
// Resume on the first frame on which the predicate no longer holds.
struct WaitWhile : detail::NamedWaitTest {
  using NamedWaitTest::NamedWaitTest;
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
