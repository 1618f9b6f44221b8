// The deferred operators of the family: ExceptBy, IntersectBy, Flatten, Shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Extensions/Collections/IEnumerableExts.hpp"
#include "tests/support/framework/counting_sequence.hpp"

namespace {

using CorvidFramework::IEnumerableExts;
using CorvidFramework::test::Collect;
using CorvidFramework::test::CountingSequence;
using CorvidFramework::test::SequenceProbe;

auto Equal = [](int a, int b) { return a == b; };

// ----- ExceptBy and IntersectBy -----

TEST(MatchFilterTest, KeepsItemsByWhetherSomethingInSecondMatches) {
  struct Case {
    std::vector<int> first, second, except, intersect;
  };
  // IntersectBy is a filter over first, not a set operation: with first {1, 2, 2, 3} and second
  // {2}, both 2s are kept. In the last row second is {5, 4, 4}, yet the result is {4, 5}, so order
  // and count come from first alone.
  const Case cases[] = {
      {{1, 2, 2, 3}, {2}, {1, 3}, {2, 2}},
      {{1, 2}, {}, {1, 2}, {}},
      {{}, {1}, {}, {}},
      {{4, 5}, {5, 4, 4}, {}, {4, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Collect(IEnumerableExts::ExceptBy(c.first, c.second, Equal)), c.except);
    EXPECT_EQ(Collect(IEnumerableExts::IntersectBy(c.first, c.second, Equal)), c.intersect);
  }
}

TEST(MatchFilterTest, ReadsNothingUntilEnumeratedAndScansSecondAnewForEachItem) {
  // Two probes keep the openings of first and second apart, since the two sides are expected to be
  // walked a different number of times.
  SequenceProbe firstProbe, secondProbe;
  const CountingSequence first({1, 2, 3}, firstProbe);
  const CountingSequence second({3, 1, 9}, secondProbe);
  const auto kept = IEnumerableExts::IntersectBy(first, second, Equal);
  EXPECT_EQ(firstProbe.opened + secondProbe.opened, 0);

  EXPECT_EQ(Collect(kept), (std::vector<int>{1, 3}));
  // Second is opened once for every item of first. An operator that buffered second into a set
  // would open it once and read all of it.
  EXPECT_EQ(secondProbe.opened, 3);
  // 1 matches at the second item, 2 reads all three, 3 matches at once.
  EXPECT_EQ(secondProbe.pulled, 2 + 3 + 1);
  // Walks over second that stopped early at a match must be closed too, not just those that ran to
  // the end.
  EXPECT_EQ(firstProbe.live + secondProbe.live, 0);

  // Collecting the same result again starts a new walk of first, which brings its openings to two.
  EXPECT_EQ(Collect(kept), (std::vector<int>{1, 3}));
  EXPECT_EQ(firstProbe.opened, 2);
}

TEST(MatchFilterTest, SeesChangesMadeToItsSourcesAfterTheCall) {
  std::vector<int> first{1, 2};
  std::vector<int> second{2};
  const auto missing = IEnumerableExts::ExceptBy(first, second, Equal);
  // The result refers to the caller's vectors instead of copying them. After both pushes first is
  // {1, 2, 3} and second is {2, 1}, which leaves 3; copies taken at the call would have given {1}.
  first.push_back(3);
  second.push_back(1);
  EXPECT_EQ(Collect(missing), (std::vector<int>{3}));
}

TEST(MatchFilterTest, NullArgumentsFailWhereTheyAreFirstNeeded) {
  const std::vector<int>* none = nullptr;
  const std::vector<int> some{1};
  // A null first is refused by the call itself, before any enumeration. The try block is used
  // because the parameter name is checked as well as the type.
  try {
    IEnumerableExts::ExceptBy(none, some, Equal);
    FAIL() << "no error at the call";
  } catch (const alder::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "first");
  }

  // A null second goes unnoticed until an item of first has to be compared. Calling begin() takes
  // that first step and throws, while an empty first finishes without looking at second.
  const auto againstNothing = IEnumerableExts::IntersectBy(some, none, Equal);
  EXPECT_THROW(againstNothing.begin(), alder::ArgumentNullException);
  EXPECT_TRUE(Collect(IEnumerableExts::ExceptBy(std::vector<int>{}, none, Equal)).empty());

  // An empty std::function plays the null condition. With nothing in second there is no pair to
  // test, so every item is kept; one item on each side forces the call and the error.
  const std::function<bool(const int&, const int&)> noCondition;
  EXPECT_TRUE(Collect(IEnumerableExts::ExceptBy(some, std::vector<int>{}, noCondition)) == some);
  EXPECT_THROW(Collect(IEnumerableExts::ExceptBy(some, some, noCondition)),
               alder::NullReferenceException);
}

// ----- Flatten -----

TEST(FlattenTest, InnerSequencesOneAfterTheOther) {
  const std::vector<std::vector<int>> nested{{1, 2}, {}, {3}};
  EXPECT_EQ(Collect(IEnumerableExts::Flatten(nested)), (std::vector<int>{1, 2, 3}));

  // An inner map contributes its values in key order, so "a" gives 1 before "b" gives 2 although
  // "b" is written first.
  const std::vector<std::map<std::string, int>> tables{{{"b", 2}, {"a", 1}}, {{"c", 3}}};
  EXPECT_EQ(Collect(IEnumerableExts::Flatten(tables)), (std::vector<int>{1, 2, 3}));

  // With a map outside, the keys are dropped and decide just the order: the list under 1 comes
  // before the list under 2.
  const std::map<int, std::vector<std::string>> byId{{2, {"c"}}, {1, {"a", "b"}}};
  EXPECT_EQ(Collect(IEnumerableExts::Flatten(byId)), (std::vector<std::string>{"a", "b", "c"}));

  const std::map<int, std::map<int, char>> grid{{0, {{0, 'x'}, {1, 'y'}}}, {1, {{0, 'z'}}}};
  EXPECT_EQ(Collect(IEnumerableExts::Flatten(grid)), (std::vector<char>{'x', 'y', 'z'}));
}

TEST(FlattenTest, OpensEachInnerSequenceOnlyWhenTheWalkReachesIt) {
  SequenceProbe a, b;
  // The vector holds copies of these sequences, and the copies still report to a and b.
  const std::vector<CountingSequence> nested{CountingSequence({1, 2}, a), CountingSequence({3}, b)};
  {
    // The inner block destroys the walk while it stands on 2, the last item of the first sequence.
    // That must close the open inner sequence, as the check after the block shows.
    auto walk = IEnumerableExts::Flatten(nested).GetEnumerator();
    ASSERT_TRUE(walk.MoveNext());
    ASSERT_TRUE(walk.MoveNext());
    EXPECT_EQ(walk.Current(), 2);
    EXPECT_EQ(a.opened, 1);
    EXPECT_EQ(b.opened, 0);
  }
  EXPECT_EQ(a.live, 0);
}

TEST(FlattenTest, DictionaryIsWalkedLive) {
  std::map<int, std::vector<int>> groups{{1, {10}}};
  const auto items = IEnumerableExts::Flatten(groups);
  // This entry is added after the call and still appears, because the map is read during the walk.
  groups[2] = {20, 21};
  EXPECT_EQ(Collect(items), (std::vector<int>{10, 20, 21}));
}

TEST(FlattenTest, NullInnerSequenceFailsAfterTheItemsBeforeIt) {
  const std::vector<int> front{1, 2};
  // The same valid list stands on both sides of the null. Skipping the null would give {1, 2, 1,
  // 2}, so seeing just {1, 2} proves that the walk ended there.
  const std::vector<const std::vector<int>*> nested{&front, nullptr, &front};
  std::vector<int> seen;
  try {
    for (int item : IEnumerableExts::Flatten(nested)) seen.push_back(item);
    FAIL() << "no error";
  } catch (const alder::NullReferenceException&) {
  }
  EXPECT_EQ(seen, front);
}

TEST(FlattenTest, NullOuterFailsAtTheCall) {
  const std::vector<std::vector<int>>* noSequences = nullptr;
  const std::map<int, std::vector<int>>* noDictionary = nullptr;
  // Both kinds of outer are checked at the call, but a null sequence is an argument error and a
  // null dictionary a null reference.
  EXPECT_THROW(IEnumerableExts::Flatten(noSequences), alder::ArgumentNullException);
  EXPECT_THROW(IEnumerableExts::Flatten(noDictionary), alder::NullReferenceException);
}

// ----- Shuffle -----

// Hands out the keys it is given, in order, and counts the draws.
struct ScriptedRandom {
  std::vector<double> keys;
  std::size_t draws = 0;
  // The index wraps round, so a single key serves a source of any length and a second walk gets
  // the same script again. The key list must not be empty, or the modulo divides by zero.
  double NextDouble() { return keys[draws++ % keys.size()]; }
};

TEST(ShuffleTest, YieldsByAscendingKeyWithTiesInSourceOrder) {
  // The keys go to a, b, c and d in turn. Ascending order puts b (0.1) first, then a and c, tied
  // at 0.5 and left in source order, then d (0.9).
  ScriptedRandom rnd{{0.5, 0.1, 0.5, 0.9}};
  const std::vector<std::string> items{"a", "b", "c", "d"};
  const auto shuffled = IEnumerableExts::Shuffle(items, &rnd);
  EXPECT_EQ(rnd.draws, 0u);
  EXPECT_EQ(Collect(shuffled), (std::vector<std::string>{"b", "a", "c", "d"}));
  EXPECT_EQ(rnd.draws, 4u);
  // Only the draw count matters here: a second walk draws four new keys instead of reusing the
  // first order.
  Collect(shuffled);
  EXPECT_EQ(rnd.draws, 8u);
  EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(ShuffleTest, ReadsTheWholeSourceBeforeTheFirstItem) {
  SequenceProbe probe;
  const CountingSequence numbers({1, 2, 3, 4, 5}, probe);
  ScriptedRandom rnd{{0.3}};
  auto walk = IEnumerableExts::Shuffle(numbers, &rnd).GetEnumerator();
  ASSERT_TRUE(walk.MoveNext());
  // The smallest key is unknown until every item has one, so the first step pulls all five and
  // closes the source at once.
  EXPECT_EQ(probe.pulled, 5);
  EXPECT_EQ(probe.live, 0);
}

TEST(ShuffleTest, SeededGeneratorGivesPermutationsThatRepeatWithTheSeed) {
  std::vector<int> items(10);
  for (int i = 0; i < 10; ++i) items[static_cast<std::size_t>(i)] = i;
  // Standard engines are accepted as well as types with NextDouble. Both start from one seed, so
  // twin can replay the draws of the first walk over rnd.
  std::mt19937_64 rnd(2024);
  std::mt19937_64 twin(2024);
  const auto shuffled = IEnumerableExts::Shuffle(items, &rnd);
  const auto first = Collect(shuffled);
  const auto second = Collect(shuffled);
  // The second walk carries on from where the first left the engine, so its order differs.
  EXPECT_NE(first, second);
  EXPECT_EQ(Collect(IEnumerableExts::Shuffle(items, &twin)), first);
  // The loop variable is a copy because sorting changes it. Items is already ascending, so
  // equality after the sort means nothing was lost or repeated.
  for (auto order : {first, second}) {
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, items);
  }
}

TEST(ShuffleTest, SharedGeneratorAndEdgeCases) {
  const std::vector<int> items{1, 2, 3, 4, 5, 6};
  // Without a generator argument the order can't be predicted, so just the contents are compared.
  auto order = Collect(IEnumerableExts::Shuffle(items));
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, items);

  // A null generator is accepted and still yields all the items, unlike a null source, which is
  // refused at the call.
  std::mt19937* noGenerator = nullptr;
  EXPECT_EQ(Collect(IEnumerableExts::Shuffle(items, noGenerator)).size(), items.size());

  ScriptedRandom rnd{{0.5}};
  EXPECT_TRUE(Collect(IEnumerableExts::Shuffle(std::vector<int>{}, &rnd)).empty());
  EXPECT_EQ(rnd.draws, 0u);

  const std::vector<int>* none = nullptr;
  EXPECT_THROW(IEnumerableExts::Shuffle(none), alder::ArgumentNullException);
}

}  // namespace
