/*
 * Drives the static ReferencePool through hand-outs, hand-backs, filling, emptying and clearing,
 * and compares its counters, log output and exceptions with expected values. The small record
 * types each serve one purpose: counting clears, detecting two holders at once, or being a type
 * the pool cannot make. Pool state outlives a single test, so the fixture empties the pool and
 * turns strict checking off before and after each one. Counter checks take a snapshot for one type
 * and compare six numbers. The last tests measure allocations and run eight threads against the
 * same collection.
 */
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <latch>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "tests/support/log_capture.hpp"

#include "tests/support/allocation_counter.hpp"

namespace reference_pool_test {

using CorvidFramework::Core::IReference;

struct Note : IReference {
  int value = 0;
  int clears = 0;  // not reset by Clear(): counts how often the pool cleared this object
  void Clear() override {
    value = 0;
    ++clears;
  }
};

struct Ticket : IReference {
  // Set while some thread holds the object: two holders at once would be a pool fault.
  std::atomic<bool> held{false};
  // Leaves held alone on purpose: a reset here could wipe the mark of a thread that still has the
  // object and so hide a double hand-out.
  void Clear() override {}
};

// Implements the interface but has a pure virtual method, so the type is acceptable as a reference
// and fails only when an object has to be created.
struct AbstractRecord : IReference {
  virtual void Fill() = 0;
};

// The opposite case: it can be constructed but does not derive from IReference, so the pool fails
// at the cast.
struct PlainRecord {};

}  // namespace reference_pool_test

// The strict check quotes this registered name in its message, so the string and the expected log
// text further down must change together.
ALDER_TYPE(reference_pool_test::PlainRecord, void, "CorvidFramework.Tests.PlainRecord");

namespace {

using alder::LogType;
using CorvidFramework::Core::ReferencePool;
using CorvidFramework::Core::ReferencePoolInfo;
using CorvidFramework::Core::ReferenceTypeInfo;
using namespace reference_pool_test;

// An empty result means the type has no collection, which differs from a collection whose counters
// are zero. The info is returned by value, so later pool calls need a new lookup.
std::optional<ReferencePoolInfo> InfoOf(std::type_index type) {
  for (const auto& info : ReferencePool::GetAllReferencePoolInfos()) {
    if (info.Type() == type) return info;
  }
  return std::nullopt;
}

template <class T>
ReferencePoolInfo InfoOf() {
  auto info = InfoOf(typeid(T));
  EXPECT_TRUE(info.has_value()) << "no collection for the type";
  // EXPECT_TRUE does not stop the helper, so a missing collection still needs something to return.
  // No test expects -99, so the counter comparisons that follow fail as well, without reading an
  // empty optional.
  return info.value_or(ReferencePoolInfo(typeid(T), -99, -99, -99, -99, -99, -99));
}

// The order of the fields matters: designated initializers must follow it, and the strict
// double-release test fills the struct by position.
struct Counts {
  int unused, used, acquired, released, added, removed;
};

// Uses EXPECT rather than ASSERT, so one call reports each counter that differs instead of
// stopping at the first.
void ExpectCounts(const ReferencePoolInfo& info, Counts expected) {
  EXPECT_EQ(info.UnusedReferenceCount(), expected.unused);
  EXPECT_EQ(info.UsingReferenceCount(), expected.used);
  EXPECT_EQ(info.AcquireReferenceCount(), expected.acquired);
  EXPECT_EQ(info.ReleaseReferenceCount(), expected.released);
  EXPECT_EQ(info.AddReferenceCount(), expected.added);
  EXPECT_EQ(info.RemoveReferenceCount(), expected.removed);
}

class ReferencePoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReferencePool::ClearAll();
    ReferencePool::set_EnableStrictCheck(false);
  }
  void TearDown() override {
    ReferencePool::ClearAll();
    ReferencePool::set_EnableStrictCheck(false);
  }
  // gtest builds a new fixture object for each test, so tests can compare the complete list of
  // captured messages without clearing it first.
  alder::test::LogCapture logs;
};

TEST_F(ReferencePoolTest, HandsBackTheClearedObjectOldestFirst) {
  Note* first = ReferencePool::Acquire<Note>();
  Note* second = ReferencePool::Acquire<Note>();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, second);
  first->value = 7;
  second->value = 8;

  ReferencePool::Release(first);
  ReferencePool::Release(second);
  // Reading through the pointer after Release works here because the pool keeps the object queued
  // instead of deleting it.
  EXPECT_EQ(first->value, 0);
  EXPECT_EQ(first->clears, 1);

  // The queue now holds first, then second, and hands out from the front, so the two acquires
  // return them in the order they were released.
  Note* again = ReferencePool::Acquire<Note>();
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->clears, 1) << "handing out must not clear again";
  EXPECT_EQ(ReferencePool::Acquire<Note>(), second);
  ReferencePool::Release(first);
  ReferencePool::Release(second);
  EXPECT_EQ(logs.Count(), 0u);
}

// Follows the counters through two rounds. The used count equals acquired minus released: 2 - 0 =
// 2 while both notes are out, then 2 - 2 = 0.
TEST_F(ReferencePoolTest, CountsHandOutsHandBacksAndCreations) {
  Note* a = ReferencePool::Acquire<Note>();
  Note* b = ReferencePool::Acquire<Note>();
  ExpectCounts(InfoOf<Note>(),
               {.unused = 0, .used = 2, .acquired = 2, .released = 0, .added = 2, .removed = 0});
  ReferencePool::Release(a);
  ReferencePool::Release(b);
  ExpectCounts(InfoOf<Note>(),
               {.unused = 2, .used = 0, .acquired = 2, .released = 2, .added = 2, .removed = 0});

  // Two notes are waiting, so this acquire creates nothing: acquired and released rise to 3 while
  // added stays at 2.
  ReferencePool::Release(ReferencePool::Acquire<Note>());
  ExpectCounts(InfoOf<Note>(),
               {.unused = 2, .used = 0, .acquired = 3, .released = 3, .added = 2, .removed = 0});
  // Count() gives the number of collections, one per type, not the number of objects: two notes
  // are queued but the answer is 1.
  EXPECT_EQ(ReferencePool::Count(), 1);
}

TEST_F(ReferencePoolTest, AddAndRemoveChangeOnlyTheFreeQueue) {
  ReferencePool::Add<Note>(3);
  ExpectCounts(InfoOf<Note>(),
               {.unused = 3, .used = 0, .acquired = 0, .released = 0, .added = 3, .removed = 0});

  ReferencePool::Remove<Note>(0);
  ExpectCounts(InfoOf<Note>(),
               {.unused = 3, .used = 0, .acquired = 0, .released = 0, .added = 3, .removed = 0});
  // Asking for more than is queued takes what is there: 5 requested, 3 present, so removed rises
  // by 3 and unused stops at 0.
  ReferencePool::Remove<Note>(5);
  ExpectCounts(InfoOf<Note>(),
               {.unused = 0, .used = 0, .acquired = 0, .released = 0, .added = 3, .removed = 3});

  // The overloads taking a type descriptor reach the same collection as the templates, so the
  // totals carry on: added 3 + 2 = 5 and removed 3 + 2 = 5.
  ReferencePool::Add(ReferenceTypeInfo::Of<Note>(), 2);
  ReferencePool::RemoveAll(ReferenceTypeInfo::Of<Note>());
  ExpectCounts(InfoOf<Note>(),
               {.unused = 0, .used = 0, .acquired = 0, .released = 0, .added = 5, .removed = 5});

  // Removing from a type never seen still gives it a collection.
  ReferencePool::RemoveAll<Ticket>();
  EXPECT_EQ(ReferencePool::Count(), 2);
}

TEST_F(ReferencePoolTest, ReleaseOfAnUnknownTypeStartsItsCollectionBelowZero) {
  // The object comes from new, not from the pool, so the hand-back has no matching hand-out: used
  // drops from 0 to -1. Added stays 0 because the pool did not create it, yet it is queued like
  // any other.
  ReferencePool::Release(new Note());
  ExpectCounts(InfoOf<Note>(),
               {.unused = 1, .used = -1, .acquired = 0, .released = 1, .added = 0, .removed = 0});
}

TEST_F(ReferencePoolTest, ClearAllForgetsCollectionsButHandedOutObjectsComeBack) {
  EXPECT_TRUE(ReferencePool::GetAllReferencePoolInfos().empty());
  // One object stays out and one goes back, so ClearAll meets both situations. Each type has a
  // collection either way, hence the size of 2.
  Note* held = ReferencePool::Acquire<Note>();
  ReferencePool::Release(ReferencePool::Acquire<Ticket>());
  EXPECT_EQ(ReferencePool::GetAllReferencePoolInfos().size(), 2u);

  ReferencePool::ClearAll();
  EXPECT_TRUE(ReferencePool::GetAllReferencePoolInfos().empty());
  EXPECT_EQ(ReferencePool::Count(), 0);

  // Writing here relies on ClearAll leaving handed-out objects alive; it forgets only the
  // collection and its counters. The later Release therefore starts a new collection at -1, just
  // as for an unknown type.
  held->value = 3;
  ReferencePool::Release(held);
  ExpectCounts(InfoOf<Note>(),
               {.unused = 1, .used = -1, .acquired = 0, .released = 1, .added = 0, .removed = 0});
  EXPECT_EQ(ReferencePool::Acquire<Note>(), held);
  ReferencePool::Release(held);
}

TEST_F(ReferencePoolTest, NullReferenceOrTypeLogsAndDoesNothing) {
  ReferencePool::Release(nullptr);
  EXPECT_EQ(ReferencePool::Acquire(nullptr), nullptr);
  ReferencePool::Add(nullptr, 2);
  ReferencePool::Remove(nullptr, 2);
  ReferencePool::RemoveAll(nullptr);

  // One error per call, in call order: Release complains about the reference, the four calls
  // taking a type about the type.
  EXPECT_EQ(logs.Texts(LogType::Error),
            (std::vector<std::string>{"Reference is invalid.", "ReferenceType is invalid.",
                                      "ReferenceType is invalid.", "ReferenceType is invalid.",
                                      "ReferenceType is invalid."}));
  // A null type must not leave a collection behind, unlike removal from a valid type that was
  // never used.
  EXPECT_EQ(ReferencePool::Count(), 0);
}

TEST_F(ReferencePoolTest, StrictDoubleReleaseIsRefusedAfterClearing) {
  ReferencePool::set_EnableStrictCheck(true);
  Note* note = ReferencePool::Acquire<Note>();
  ReferencePool::Release(note);
  // Taken before the second release, so the comparison below shows that the refused call moved
  // none of the six counters.
  const ReferencePoolInfo before = InfoOf<Note>();

  ReferencePool::Release(note);

  EXPECT_EQ(logs.Texts(LogType::Error),
            std::vector<std::string>{"The reference has been released."});
  // The object is cleared before the duplicate is noticed, so a refused release still wipes its
  // contents: one clear from each call.
  EXPECT_EQ(note->clears, 2);
  ExpectCounts(InfoOf<Note>(), {before.UnusedReferenceCount(), before.UsingReferenceCount(),
                                before.AcquireReferenceCount(), before.ReleaseReferenceCount(),
                                before.AddReferenceCount(), before.RemoveReferenceCount()});
  // Queued once only: the next two hand-outs are different objects.
  Note* first = ReferencePool::Acquire<Note>();
  // Only one object was queued, so this acquire has to create another. Had the note been queued
  // twice, both pointers would be equal.
  Note* second = ReferencePool::Acquire<Note>();
  EXPECT_NE(first, second);
  ReferencePool::Release(first);
  ReferencePool::Release(second);
}

TEST_F(ReferencePoolTest, StrictCheckOfTheTypeOnlyLogs) {
  ReferencePool::set_EnableStrictCheck(true);

  // A null type is reported twice under strict checking, first by the check and then by the
  // operation's own guard; the two texts differ slightly.
  EXPECT_EQ(ReferencePool::Acquire(nullptr), nullptr);
  EXPECT_EQ(logs.Texts(LogType::Error),
            (std::vector<std::string>{"Reference type is invalid.", "ReferenceType is invalid."}));

  struct Case {
    const ReferenceTypeInfo* type;
    const char* logged;
  };
  const Case cases[] = {
      {ReferenceTypeInfo::Of<int>(), "Reference type is not a non-abstract class type."},
      {ReferenceTypeInfo::Of<AbstractRecord>(), "Reference type is not a non-abstract class type."},
      {ReferenceTypeInfo::Of<PlainRecord>(),
       "Reference type 'CorvidFramework.Tests.PlainRecord' is invalid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    logs.Clear();
    // The check does not stop the operation: making the object is what fails.
    EXPECT_THROW(ReferencePool::Acquire(c.type), alder::SystemException);
    EXPECT_EQ(logs.Texts(LogType::Error), std::vector<std::string>{c.logged});
    // Cleared again so that the message from Remove is counted alone. Remove creates no object, so
    // the same bad types are logged there without an exception.
    logs.Clear();
    ReferencePool::Remove(c.type, 1);
    EXPECT_EQ(logs.Texts(LogType::Error), std::vector<std::string>{c.logged});
  }

  logs.Clear();
  ReferencePool::Release(ReferencePool::Acquire(ReferenceTypeInfo::Of<Note>()));
  EXPECT_EQ(logs.Count(), 0u);
}

// Add fails on the cast for a type outside the interface, and Acquire fails on creation for an
// abstract one. Strict checking is off here, so the exceptions are the only signal.
TEST_F(ReferencePoolTest, TypesThatCannotBeMadeFailWithTheManagedErrors) {
  try {
    ReferencePool::Add(ReferenceTypeInfo::Of<PlainRecord>(), 1);
    FAIL() << "no exception";
  } catch (const alder::InvalidCastException& e) {
    EXPECT_STREQ(e.what(), "Specified cast is not valid.");
  }
  try {
    ReferencePool::Acquire(ReferenceTypeInfo::Of<AbstractRecord>());
    FAIL() << "no exception";
  } catch (const alder::SystemException& e) {
    EXPECT_STREQ(e.what(), "Cannot create an abstract class.");
  }
  // Without strict checking nothing is logged.
  EXPECT_EQ(logs.Count(), 0u);
}

TEST_F(ReferencePoolTest, WarmPoolHandsOutWithoutAllocating) {
  ReferencePool::Add<Note>(4);
  std::vector<Note*> held;
  // Takes all four objects out and returns them before measuring, so that any storage the pool
  // needs for this has been used once. The vector's own growth also stays outside the measured
  // part.
  for (int i = 0; i < 4; ++i) held.push_back(ReferencePool::Acquire<Note>());
  for (Note* note : held) ReferencePool::Release(note);

  EXPECT_EQ(alder::test::AllocationsDuring([] {
              for (int i = 0; i < 10000; ++i) {
                Note* note = ReferencePool::Acquire<Note>();
                ReferencePool::Release(note);
              }
            }),
            0);
}

TEST_F(ReferencePoolTest, EightThreadsNeverShareAnObject) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 5000;
  std::atomic<int> sharedHandOuts{0};
  // The extra count is for the main thread, which arrives just before joining. Without that
  // arrival the workers would wait forever.
  std::latch start(kThreads + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread index is captured by value because the loop changes it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      std::vector<Ticket*> mine;
      for (int round = 0; round < kRounds; ++round) {
        Ticket* ticket = ReferencePool::Acquire<Ticket>();
        // exchange returns the previous value, so true means another thread still had this ticket.
        if (ticket->held.exchange(true)) sharedHandOuts.fetch_add(1);
        mine.push_back(ticket);
        // Hold a few at a time so the queue is sometimes empty and sometimes not.
        if (mine.size() > static_cast<std::size_t>(t % 3)) {
          for (Ticket* back : mine) {
            // The mark must go before Release, since another thread may acquire the ticket right
            // afterwards and would find it still set.
            back->held = false;
            ReferencePool::Release(back);
          }
          mine.clear();
        }
        if (round % 500 == 0) {
          ReferencePool::GetAllReferencePoolInfos();
          ReferencePool::Count();
          ReferencePool::Release(ReferencePool::Acquire<Note>());
        }
      }
      // Returns what the last rounds left over. With t % 3 = 2, 5000 rounds make 1666 groups of
      // three and leave two tickets.
      for (Ticket* back : mine) {
        back->held = false;
        ReferencePool::Release(back);
      }
    });
  }
  start.arrive_and_wait();
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(sharedHandOuts.load(), 0);
  const ReferencePoolInfo tickets = InfoOf<Ticket>();
  EXPECT_EQ(tickets.AcquireReferenceCount(), kThreads * kRounds);
  EXPECT_EQ(tickets.ReleaseReferenceCount(), kThreads * kRounds);
  EXPECT_EQ(tickets.UsingReferenceCount(), 0);
  EXPECT_EQ(tickets.UnusedReferenceCount(), tickets.AddReferenceCount());
  // No thread holds more than three tickets at once and a new one is made only when the queue is
  // empty, so 8 * 3 = 24 is an upper limit.
  EXPECT_LE(tickets.AddReferenceCount(), kThreads * 3);
  // Each thread takes a note in rounds 0, 500, up to 4500, which is 10 times, so 80 in total.
  EXPECT_EQ(InfoOf<Note>().AcquireReferenceCount(), kThreads * (kRounds / 500));
  EXPECT_EQ(ReferencePool::Count(), 2);
}

TEST_F(ReferencePoolTest, ClearAllRacingHandOutsKeepsObjectsValid) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::atomic<int> sharedHandOuts{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < 2000; ++round) {
        // Thread 0 clears the pool in every fiftieth round, 40 times in all, while the other
        // threads keep acquiring and releasing.
        if (t == 0 && round % 50 == 0) {
          ReferencePool::ClearAll();
          continue;
        }
        Ticket* ticket = ReferencePool::Acquire<Ticket>();
        if (ticket->held.exchange(true)) sharedHandOuts.fetch_add(1);
        ticket->held = false;
        ReferencePool::Release(ticket);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Only sharing is checked, not the counters: ClearAll discards them at unpredictable moments, so
  // no fixed totals exist.
  EXPECT_EQ(sharedHandOuts.load(), 0);
}

}  // namespace
