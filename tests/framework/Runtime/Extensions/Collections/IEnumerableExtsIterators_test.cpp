// The iterator operators of the family: Batch, Concat, Inverse, Zip, and the walk lifecycle
// that every deferred result shares.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Extensions/Collections/IEnumerableExts.hpp"
#include "tests/support/framework/counting_sequence.hpp"
#include "tests/support/log_capture.hpp"

namespace {

using CorvidFramework::IEnumerableExts;
using CorvidFramework::test::Collect;
using CorvidFramework::test::CountingSequence;
using CorvidFramework::test::SequenceProbe;

using Batches = std::vector<std::vector<int>>;

// Zero gives an empty list, which the {0, 3} row of the batch table relies on.
std::vector<int> OneTo(int n) {
  std::vector<int> items;
  for (int i = 1; i <= n; ++i) items.push_back(i);
  return items;
}

// ----- Batch -----

TEST(BatchTest, CutsRunsOfSizeAndAShorterRest) {
  struct Case {
    int count, size;
    Batches batches;
  };
  // Six by three must not end in an empty batch, two by five gives a batch trimmed to its two
  // items, and an empty source gives no batch at all.
  const Case cases[] = {
      {7, 3, {{1, 2, 3}, {4, 5, 6}, {7}}},
      {7, 1, {{1}, {2}, {3}, {4}, {5}, {6}, {7}}},
      {6, 3, {{1, 2, 3}, {4, 5, 6}}},
      {2, 5, {{1, 2}}},
      {0, 3, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Collect(IEnumerableExts::Batch(OneTo(c.count), c.size)), c.batches)
        << c.count << " by " << c.size;
  }
}

TEST(BatchTest, KeptBatchOutlivesTheWalk) {
  SequenceProbe probe;
  // Both the sequence and the batch result are temporaries here, so the walk must keep alive
  // whatever it still reads after this statement.
  auto walk = IEnumerableExts::Batch(CountingSequence({1, 2, 3, 4}, probe), 2).GetEnumerator();
  ASSERT_TRUE(walk.MoveNext());
  // Taken before the walk moves on. The next step produces {3, 4}, and this one must still read
  // {1, 2} after the walk has ended.
  const std::vector<int> kept = walk.Current();
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_FALSE(walk.MoveNext());
  EXPECT_EQ(kept, (std::vector<int>{1, 2}));
  EXPECT_EQ(probe.live, 0);
}

TEST(BatchTest, SizeBelowOneFailsOnlyAtTheFirstItem) {
  // The size is first used when there is an item to store, so an empty source accepts even zero.
  EXPECT_TRUE(Collect(IEnumerableExts::Batch(std::vector<int>{}, 0)).empty());
  const auto none = IEnumerableExts::Batch(OneTo(3), 0);
  try {
    // The call itself succeeded; begin() takes the first step and meets the error. Zero fails like
    // storing into an array of length zero.
    none.begin();
    FAIL() << "no error";
  } catch (const alder::IndexOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), "Index was outside the bounds of the array.");
  }
  // A negative size gives a different error from zero, just as creating an array of negative
  // length does in .NET.
  const auto negative = IEnumerableExts::Batch(OneTo(3), -1);
  try {
    negative.begin();
    FAIL() << "no error";
  } catch (const alder::OverflowException& e) {
    EXPECT_EQ(e.Message(), "Arithmetic operation resulted in an overflow.");
  }
}

// ----- Concat -----

TEST(ConcatTest, ReceiverThenValues) {
  const std::vector<int> front{1, 2};
  EXPECT_EQ(Collect(IEnumerableExts::Concat(front, std::vector<int>{3, 4})),
            (std::vector<int>{1, 2, 3, 4}));
  // An empty list of values adds nothing, and the next line passes one bare value instead of a
  // list.
  EXPECT_EQ(Collect(IEnumerableExts::Concat(front, std::array<int, 0>{})), front);
  EXPECT_EQ(Collect(IEnumerableExts::Concat(std::vector<int>{}, 9)), (std::vector<int>{9}));

  // With a single argument, Concat treats it as a list of sequences and joins those.
  const std::vector<std::vector<int>> parts{{1, 2}, {}, {3}};
  EXPECT_EQ(Collect(IEnumerableExts::Concat(parts)), (std::vector<int>{1, 2, 3}));
}

TEST(ConcatTest, LetsTheReceiverGoBeforeTheValuesAndReadsThemByIndex) {
  SequenceProbe probe;
  std::vector<int> values{3};
  auto walk = IEnumerableExts::Concat(CountingSequence({1}, probe), values).GetEnumerator();
  ASSERT_TRUE(walk.MoveNext());
  // The walk stands on the receiver's only item, so the receiver is still open and the values have
  // not been reached.
  EXPECT_EQ(probe.live, 1);
  // Changed in the middle of the walk. Values is an lvalue and is read when the walk gets there,
  // so 30 comes out and not 3.
  values[0] = 30;
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_EQ(walk.Current(), 30);
  // The receiver is closed as soon as it runs out, while the walk itself is still standing on a
  // value.
  EXPECT_EQ(probe.live, 0);
}

TEST(ConcatTest, NullArgumentsFailWhereTheWalkNeedsThem) {
  const std::vector<int> front{1, 2};
  const std::vector<int>* noValues = nullptr;
  std::vector<int> seen;
  // The receiver's items come out before the null values are noticed, which is why seen ends up
  // equal to front.
  EXPECT_THROW(
      {
        for (int item : IEnumerableExts::Concat(front, noValues)) seen.push_back(item);
      },
      alder::NullReferenceException);
  EXPECT_EQ(seen, front);

  const std::vector<int>* noReceiver = nullptr;
  // A null receiver passes the call and fails at the first step. The form that takes a list of
  // sequences, below, checks its argument at once and names it.
  const auto fromNothing = IEnumerableExts::Concat(noReceiver, 1);
  EXPECT_THROW(fromNothing.begin(), alder::NullReferenceException);

  const std::vector<std::vector<int>>* noArray = nullptr;
  try {
    IEnumerableExts::Concat(noArray);
    FAIL() << "no error at the call";
  } catch (const alder::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "enumerables");
  }
}

// ----- Inverse -----

TEST(InverseTest, LastToFirst) {
  EXPECT_EQ(Collect(IEnumerableExts::Inverse(std::vector<int>{1, 2, 3})),
            (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(Collect(IEnumerableExts::Inverse(std::vector<int>{})).empty());
  SequenceProbe probe;
  EXPECT_EQ(Collect(IEnumerableExts::Inverse(CountingSequence({1, 2, 3}, probe))),
            (std::vector<int>{3, 2, 1}));
}

// Two ways of reversing are pinned down: a list is read from the end in place, while a source that
// can only be walked forward has to be read whole first.
TEST(InverseTest, ListIsReadInPlaceOtherSequencesAreBufferedWhole) {
  std::vector<int> list{1, 2, 3};
  auto listWalk = IEnumerableExts::Inverse(list).GetEnumerator();
  ASSERT_TRUE(listWalk.MoveNext());
  // The walk is on 3 at this point, so the first element is not due for two more steps and must
  // show its new value.
  list[0] = 10;
  ASSERT_TRUE(listWalk.MoveNext());
  ASSERT_TRUE(listWalk.MoveNext());
  EXPECT_EQ(listWalk.Current(), 10);

  SequenceProbe probe;
  auto bufferedWalk = IEnumerableExts::Inverse(CountingSequence({1, 2, 3}, probe)).GetEnumerator();
  ASSERT_TRUE(bufferedWalk.MoveNext());
  // The last item comes first, so all three are pulled in the first step, and the source is closed
  // while the buffered items are still being handed out.
  EXPECT_EQ(probe.pulled, 3);
  EXPECT_EQ(probe.live, 0);
}

TEST(InverseTest, NullReceiverIsAnArgumentErrorOfTheFirstStep) {
  const std::vector<int>* none = nullptr;
  // The call accepts null, and the argument error appears when begin() takes the first step.
  const auto inverse = IEnumerableExts::Inverse(none);
  EXPECT_THROW(inverse.begin(), alder::ArgumentNullException);
}

// ----- Zip -----

struct ZipFixture : ::testing::Test {
  // The three sequences share this probe, so its counters are totals over all of them. The label
  // given to each one is what letGo records, which makes the order of release visible.
  SequenceProbe probe;
  CountingSequence numbers{{1, 2, 3}, probe, "source"};
  CountingSequence letters{{'a', 'b'}, probe, "second"};
  CountingSequence marks{{'x', 'y', 'z'}, probe, "third"};
  // The letters and marks arrive as int, so they are cast back to char; appending the result of an
  // uncast to_string would give digits.
  static std::string Join(int n, int letter, int mark) {
    return std::to_string(n) + static_cast<char>(letter) + static_cast<char>(mark);
  }
};

TEST_F(ZipFixture, CombinesUntilOneRunsOutAndDropsTheExtraRead) {
  const auto zipped = IEnumerableExts::Zip(numbers, letters, marks, Join);
  EXPECT_EQ(probe.opened, 0);
  EXPECT_EQ(Collect(zipped), (std::vector<std::string>{"1ax", "2by"}));
  // Two items of each: the source is moved onto its 3 before the second runs out, but a C++
  // iterator reads only when dereferenced, so the dropped item is never read; the third is
  // not moved at all.
  EXPECT_EQ(probe.pulled, 2 + 2 + 2);
  // Release runs opposite to the order of opening: source, second, third.
  EXPECT_EQ(probe.letGo, (std::vector<std::string>{"third", "second", "source"}));
}

TEST_F(ZipFixture, DisposingEarlyLetsAllThreeGoInReverseOrder) {
  auto walk = IEnumerableExts::Zip(numbers, letters, marks, Join).GetEnumerator();
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_EQ(walk.Current(), "1ax");
  // Disposed while on the first item, with a second pair still available. The walk must close its
  // sources now and refuse to move afterwards.
  walk.Dispose();
  EXPECT_EQ(probe.live, 0);
  EXPECT_EQ(probe.letGo, (std::vector<std::string>{"third", "second", "source"}));
  EXPECT_FALSE(walk.MoveNext());
}

TEST_F(ZipFixture, NullSequenceOrSelectorFailsAtTheFirstStep) {
  const CountingSequence* noSecond = nullptr;
  // The source is opened before the null second is met, so it has to be closed on the way out. The
  // third never appears in letGo because the walk did not get that far.
  const auto halfZipped = IEnumerableExts::Zip(numbers, noSecond, marks, Join);
  EXPECT_THROW(halfZipped.begin(), alder::NullReferenceException);
  EXPECT_EQ(probe.letGo, (std::vector<std::string>{"source"}));

  const std::function<std::string(int, int, int)> noSelector;
  // The selector is needed once an item has been read from each sequence. The check uses live
  // because letGo still holds the entry from the first half of the test.
  const auto unselected = IEnumerableExts::Zip(numbers, letters, marks, noSelector);
  EXPECT_THROW(unselected.begin(), alder::NullReferenceException);
  EXPECT_EQ(probe.live, 0);
}

// ----- What every walk shares -----

TEST(WalkTest, EveryEnumerationReadsTheSourcesAgain) {
  SequenceProbe probe;
  const CountingSequence source({1, 2, 3}, probe);
  const std::vector<int> more{4};
  const auto batches = IEnumerableExts::Batch(source, 2);
  const auto chained = IEnumerableExts::Concat(source, more);
  const auto inverse = IEnumerableExts::Inverse(source);
  const auto zipped =
      IEnumerableExts::Zip(source, source, source, [](int a, int b, int c) { return a + b + c; });

  // The two walks are equal only if the second starts from the beginning again; a result that was
  // used up would come back empty.
  EXPECT_EQ(Collect(batches), Collect(batches));
  EXPECT_EQ(Collect(chained), Collect(chained));
  EXPECT_EQ(Collect(inverse), Collect(inverse));
  EXPECT_EQ(Collect(zipped), (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(Collect(zipped), (std::vector<int>{3, 6, 9}));
  // Batch, Concat and Inverse open the source once per walk and are walked twice each. Zip was
  // given the same source three times, so its two walks add six, for twelve in all.
  EXPECT_EQ(probe.opened, 2 + 2 + 2 + 2 * 3);
  EXPECT_EQ(probe.live, 0);
}

TEST(WalkTest, CurrentOutsideAnItemIsTheDefaultValue) {
  const std::vector<std::string> words{"a"};
  auto walk = IEnumerableExts::Inverse(words).GetEnumerator();
  // Before the first step, and again after the last one, Current gives an empty string instead of
  // failing.
  EXPECT_EQ(walk.Current(), "");
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_EQ(walk.Current(), "a");
  EXPECT_FALSE(walk.MoveNext());
  EXPECT_EQ(walk.Current(), "");

  // For pointer items the default is null, so Current alone can't tell a null item from no item;
  // the result of MoveNext does.
  const std::vector<int*> pointers{nullptr};
  auto pointerWalk = IEnumerableExts::Concat(pointers, pointers).GetEnumerator();
  EXPECT_EQ(pointerWalk.Current(), nullptr);
}

TEST(WalkTest, ResetIsRefusedAndDisposingTwiceIsHarmless) {
  auto walk = IEnumerableExts::Inverse(std::vector<int>{1, 2}).GetEnumerator();
  try {
    // The refusal leaves the walk usable: the next step still reaches 2, the last item of the
    // list.
    walk.Reset();
    FAIL() << "no error";
  } catch (const alder::NotSupportedException& e) {
    EXPECT_EQ(e.Message(), "Specified method is not supported.");
  }
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_EQ(walk.Current(), 2);
  walk.Dispose();
  walk.Dispose();
  EXPECT_FALSE(walk.MoveNext());
}

TEST(WalkTest, ErrorInAStepFinishesTheWalkAndLetsTheSourcesGo) {
  alder::test::LogCapture log;
  SequenceProbe probe;
  CountingSequence broken({1, 2, 3}, probe);
  // A batch of five needs every item, so the source's failure arises inside the very first step,
  // with the batch partly filled.
  broken.FailAt(2);
  auto walk = IEnumerableExts::Batch(broken, 5).GetEnumerator();
  EXPECT_THROW(walk.MoveNext(), std::runtime_error);
  EXPECT_EQ(probe.live, 0);
  // After an error the walk counts as finished and does not try the source again. The log check
  // shows that the error goes to the caller and is not also logged.
  EXPECT_FALSE(walk.MoveNext());
  EXPECT_EQ(log.Count(), 0u);
}

TEST(WalkTest, ResultsComposeWithStandardViews) {
  const std::vector<int> numbers{1, 2, 3, 4, 5};
  auto firstTwo = IEnumerableExts::Inverse(numbers) | std::views::take(2);
  EXPECT_EQ(Collect(firstTwo), (std::vector<int>{5, 4}));
  auto doubled =
      IEnumerableExts::Concat(numbers, 6) | std::views::transform([](int n) { return n * 2; });
  EXPECT_EQ(Collect(doubled), (std::vector<int>{2, 4, 6, 8, 10, 12}));
  // A lambda with captures can't be assigned, but piping a result into a standard view requires it
  // to be movable. This checks that Zip's result stays movable while holding such a selector; the
  // first sum is 1 + 1 + 1 + 10.
  const int offset = 10;
  auto plusOffset = [offset](int a, int b, int c) { return a + b + c + offset; };
  auto sums = IEnumerableExts::Zip(numbers, numbers, numbers, plusOffset) | std::views::take(1);
  EXPECT_EQ(Collect(sums), (std::vector<int>{13}));
  // A shared pointer to a list is accepted as the receiver, and five items by five give a single
  // full batch.
  const auto shared = std::make_shared<const std::vector<int>>(numbers);
  EXPECT_EQ(Collect(IEnumerableExts::Batch(shared, 5)), (Batches{numbers}));
}

}  // namespace
