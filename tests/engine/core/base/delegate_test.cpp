/*
 * Checks delegates, which wrap one callable, and events, which hold an ordered list of them. A
 * delegate is identified by its object and method, by its function, or, for a lambda, by the act
 * of wrapping it; removal from an event and hashing both rely on that identity. Invoking an event
 * runs the list as it stood at the start, so handlers may change, clear or even destroy the event
 * meanwhile. Several tests count heap allocations to keep the common paths free of them.
 */
#include "engine/core/base/delegate.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "tests/support/allocation_counter.hpp"

namespace alder {
namespace {

using test::AllocationsDuring;

// Hit and Other share a signature, so only the choice of method can tell their delegates apart.
struct Counter {
  int hits = 0;
  void Hit() { ++hits; }
  void Other() { hits += 100; }
  int Hits() const { return hits; }
  static void Static() {}
};

// Speak is virtual, so a delegate made from the base method shows whether the call still reaches
// the override.
struct Base {
  virtual ~Base() = default;
  virtual void Speak() { said = "base"; }
  std::string said;
};
struct Derived : Base {
  void Speak() override { said = "derived"; }
};

void FreeA() {}
void FreeB() {}

TEST(DelegateTest, EqualityFollowsManagedIdentity) {
  Counter a, b;
  Derived derived;
  auto lambda = [] {};
  // Wrapping gives the lambda its identity: copies of this delegate compare equal, while wrapping
  // the same lambda again makes a different one.
  Action<> wrapped(lambda);
  Action<> copyOfWrapped = wrapped;

  struct Case {
    const char* name;
    Action<> left, right;
    bool equal;
  };
  const Case cases[] = {
      {"same object, same method", Action<>(&a, &Counter::Hit), Action<>(&a, &Counter::Hit), true},
      {"other object, same method", Action<>(&a, &Counter::Hit), Action<>(&b, &Counter::Hit),
       false},
      {"same object, other method", Action<>(&a, &Counter::Hit), Action<>(&a, &Counter::Other),
       false},
      {"derived and base pointer to one object", Action<>(&derived, &Base::Speak),
       Action<>(static_cast<Base*>(&derived), &Base::Speak), true},
      {"same free function", Action<>(&FreeA), Action<>(FreeA), true},
      {"other free function", Action<>(&FreeA), Action<>(&FreeB), false},
      {"static member function", Action<>(&Counter::Static), Action<>(&Counter::Static), true},
      {"member against free function", Action<>(&a, &Counter::Hit), Action<>(&FreeA), false},
      {"copies of one wrapped lambda", wrapped, copyOfWrapped, true},
      {"one lambda wrapped twice", Action<>(lambda), Action<>(lambda), false},
      {"empty against empty", Action<>(), Action<>(nullptr), true},
      {"empty against function", Action<>(), Action<>(&FreeA), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.left == c.right, c.equal) << c.name;
    // Equal delegates must hash alike; unequal ones may collide, so nothing is asked of them.
    if (c.equal) {
      EXPECT_EQ(std::hash<Action<>>{}(c.left), std::hash<Action<>>{}(c.right)) << c.name;
    }
  }
}

TEST(DelegateTest, CallsThroughEveryKind) {
  Counter counter;
  Action<> member(&counter, &Counter::Hit);
  member();
  member.Invoke();
  EXPECT_EQ(counter.hits, 2);

  const Counter& constCounter = counter;
  Func<int> constMember(&constCounter, &Counter::Hits);
  EXPECT_EQ(constMember(), 2);

  Derived derived;
  Action<>(static_cast<Base*>(&derived), &Base::Speak)();
  EXPECT_EQ(derived.said, "derived");  // virtual dispatch survives the wrapping

  int captured = 0;
  Func<int, int> lambda([&captured](int x) { return captured += x; });
  Func<int, int> copy = lambda;
  EXPECT_EQ(lambda(2), 2);
  EXPECT_EQ(copy(3), 5);  // copies share one callable, as managed closures share state

  // The signature is deduced from the const member function, and the check happens at compile
  // time.
  Delegate deduced(&counter, &Counter::Hits);
  static_assert(std::is_same_v<decltype(deduced), Delegate<int()>>);
}

TEST(DelegateTest, EmptyDelegateIsFalsyAndThrowsWhenCalled) {
  Action<> empty;
  EXPECT_FALSE(empty);
  EXPECT_TRUE(empty == nullptr);
  // A null function pointer or an empty std::function yields an empty delegate, not a wrapper
  // round something that cannot be called.
  EXPECT_FALSE(Action<>(static_cast<void (*)()>(nullptr)));
  EXPECT_FALSE(Action<>(std::function<void()>()));
  try {
    empty();
    FAIL() << "no exception";
  } catch (const NullReferenceException& e) {
    EXPECT_EQ(e.Message(), "Object reference not set to an instance of an object.");
  }
}

TEST(DelegateTest, MemberDelegateNeedsAnObjectAndReportsItAsTarget) {
  Counter counter;
  EXPECT_EQ(Action<>(&counter, &Counter::Hit).Target(), &counter);
  EXPECT_EQ(Action<>(&FreeA).Target(), nullptr);
  EXPECT_EQ(Action<>([] {}).Target(), nullptr);

  Counter* none = nullptr;
  try {
    // The null object is refused on construction, before any call is made.
    Action<> bad(none, &Counter::Hit);
    FAIL() << "no exception";
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Delegate to an instance method cannot have null 'this'.");
  }
}

TEST(DelegateTest, MemberAndFunctionDelegatesDoNotAllocate) {
  Counter counter;
  // The delegates are created inside the measured block, so construction, copying and calling are
  // all counted.
  EXPECT_EQ(AllocationsDuring([&] {
              Action<> member(&counter, &Counter::Hit);
              Action<> function(&FreeA);
              Action<> copy = member;
              copy();
              function();
            }),
            0);
  // The single allocation is for the wrapped lambda; the copy shares it and adds none.
  EXPECT_EQ(AllocationsDuring([] {
              Action<> lambda([] {});
              Action<> copy = lambda;
            }),
            1);
}

TEST(DelegateTest, HashesIntoContainers) {
  Counter a, b;
  // The first two entries are equal, so four delegates leave three in the set.
  std::unordered_set<Action<>> set{Action<>(&a, &Counter::Hit), Action<>(&a, &Counter::Hit),
                                   Action<>(&b, &Counter::Hit), Action<>(&FreeA)};
  EXPECT_EQ(set.size(), 3u);
  EXPECT_TRUE(set.count(Action<>(&b, &Counter::Hit)));
}

// Records each call by name into a shared log.
struct Recorder {
  // Not owned: the recorders of a test append to the same log, which has to outlive them in use.
  std::vector<std::string>* log;
  std::string name;
  void Record() { log->push_back(name); }
};

// Gives each test an event and three recorders whose names, joined in call order, show which
// handlers ran.
class EventTest : public ::testing::Test {
 protected:
  // Empties the log first, so the text covers this one invocation.
  std::string Invoked() {
    log.clear();
    event.Invoke();
    std::string text;
    for (const std::string& s : log) text += s;
    return text;
  }

  std::vector<std::string> log;
  Recorder a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
  // These delegates hold the addresses of the recorders above, which is why both live in the
  // fixture.
  Action<> recordA{&a, &Recorder::Record}, recordB{&b, &Recorder::Record},
      recordC{&c, &Recorder::Record};
  Event<> event;
};

TEST_F(EventTest, InvokesInOrderOfAddition) {
  event += recordB;
  event += recordA;
  event += recordB;
  EXPECT_EQ(Invoked(), "bab");
  EXPECT_EQ(event.Count(), 3);
}

TEST_F(EventTest, RemovesTheLastMatchingOccurrence) {
  event += recordA;
  event += recordB;
  event += recordA;
  event += recordC;
  // Of a, b, a, c the second a goes, leaving "abc"; removing the first would leave "bac".
  event -= Action<>(&a, &Recorder::Record);  // a fresh but equal delegate
  EXPECT_EQ(Invoked(), "abc");
  event -= recordC;
  event -= recordC;  // absent: nothing happens
  EXPECT_EQ(Invoked(), "ab");
}

TEST_F(EventTest, RemovesLambdasOnlyThroughTheirOwnDelegate) {
  int calls = 0;
  auto body = [&calls] { ++calls; };
  Action<> handler(body);
  event += handler;
  event -= Action<>(body);  // wrapped anew: another identity
  EXPECT_EQ(event.Count(), 1);
  event -= handler;
  EXPECT_TRUE(event.empty());
}

TEST_F(EventTest, RemovalDuringInvocationTakesEffectNextTime) {
  // Runs between a and b. On the second invocation it runs again, finds no b and changes nothing.
  Action<> removeB([this] { event -= recordB; });
  event += recordA;
  event += removeB;
  event += recordB;
  event += recordC;
  EXPECT_EQ(Invoked(), "abc");  // b was in the snapshot
  EXPECT_EQ(Invoked(), "ac");

  Event<> other;
  other += recordA;
  // The same rule for a handler that has already run: the first call logs a and b, the second only
  // b.
  other += Action<>([&] { other -= recordA; });
  other += recordB;
  log.clear();
  other();
  other();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(EventTest, AdditionDuringInvocationTakesEffectNextTime) {
  bool added = false;
  event += Action<>([&] {
    // The flag limits this to one addition, or the list would grow with each invocation.
    if (!added) event += recordC;
    added = true;
  });
  event += recordA;
  EXPECT_EQ(Invoked(), "a");
  EXPECT_EQ(Invoked(), "ac");
}

TEST_F(EventTest, ClearStopsEverythingAfterIt) {
  event += recordA;
  event += Action<>([this] { event.Clear(); });
  event += recordB;
  EXPECT_EQ(Invoked(), "ab");  // the running invocation keeps its snapshot
  EXPECT_EQ(Invoked(), "");
  EXPECT_EQ(event.Count(), 0);

  // A cleared event still accepts handlers and can be cleared again.
  event += recordC;
  event.Clear();
  EXPECT_EQ(Invoked(), "");
}

TEST_F(EventTest, HandlerMayDestroyTheEvent) {
  auto owned = std::make_unique<Event<>>();
  *owned += Action<>([&owned] { owned.reset(); });
  *owned += recordA;
  // Kept because the first handler empties the owning pointer during the call; it must not be used
  // once Invoke has returned.
  Event<>* raw = owned.get();
  log.clear();
  raw->Invoke();
  EXPECT_EQ(owned, nullptr);
  // The second handler still ran, so the invocation did not depend on the destroyed event.
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(EventTest, ThrowingHandlerStopsTheInvocationAndLeavesTheEventUsable) {
  event += Action<>([] { throw InvalidOperationException(); });
  event += recordA;
  EXPECT_THROW(event.Invoke(), InvalidOperationException);
  // The exception reached the caller before the second handler had its turn.
  EXPECT_TRUE(log.empty());
  // The snapshot's hold was released: changing the list now needs no copy.
  EXPECT_EQ(AllocationsDuring([this] {
              // Removing before adding keeps the list at two handlers, so it needs no more room
              // than it had.
              event -= recordA;
              event += recordB;
            }),
            0);
}

TEST_F(EventTest, InvocationAndSteadyChangesDoNotAllocate) {
  Event<int> scored;
  int total = 0;
  auto add = [&total](int x) { total += x; };
  Action<int> handler(add);
  // Adding and removing once beforehand lets the list obtain its storage outside the measured
  // block. The handler is also wrapped earlier, as wrapping a lambda allocates.
  scored += handler;
  scored -= handler;
  EXPECT_EQ(AllocationsDuring([&] {
              scored += handler;
              scored(5);
              scored.Invoke(7);
              scored -= handler;
              scored += handler;
            }),
            0);
  // The two measured calls pass 5 and 7.
  EXPECT_EQ(total, 12);
}

TEST_F(EventTest, CopiesAreIndependent) {
  event += recordA;
  // From here each event has its own list: b is added only to the copy, and a is removed only from
  // the original.
  Event<> copy = event;
  copy += recordB;
  event -= recordA;
  log.clear();
  copy();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(event.empty());
}

}  // namespace
}  // namespace alder
