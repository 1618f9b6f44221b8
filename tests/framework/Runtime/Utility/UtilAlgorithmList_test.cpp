/*
 * Exercises the Algorithm functions that work on lists, comparing results with literal answers or
 * with a standard library sort of the same data. Several functions change their container in
 * place, so later checks in a test often start from what earlier ones left, and moving a statement
 * can change what is proved. Failures go through ThrowsExactly, which receives a callable and the
 * expected message. Where equal elements matter, Item carries a tag beside its key, so a test can
 * tell which one was picked and that none was lost or duplicated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilAlgorithm.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using CorvidFramework::test::ThrowsExactly;
using CorvidFramework::Util::Algorithm;
using Ints = std::vector<int>;

// One text serves the range sorts, Max and Min on an empty list, Disrupt and Swap, so rewording it
// in one function breaks tests of the others.
constexpr const char* kOutside = "Index was outside the bounds of the array.";

// Equal keys with different tags show which of several equal elements a function picked.
struct Item {
  int key;
  char tag;
  bool operator==(const Item&) const = default;
};

// Compares instead of subtracting, because a - b overflows for values far apart, such as
// 2000000000 and -2000000000.
int Ascending(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }
// Taking one argument selects the key form of the overloaded functions, where the two-argument
// Ascending selects the comparison form.
int Identity(int v) { return v; }

TEST(UtilAlgorithmListTest, WholeListSortsOrderBothWays) {
  struct Case {
    Ints input;
    Ints ascending;
  };
  const Case cases[] = {
      {{3, 1, 2}, {1, 2, 3}},           {{}, {}}, {{5}, {5}}, {{2, 2, 1, 3, 1}, {1, 1, 2, 2, 3}},
      {{-4, 9, 0, -4}, {-4, -4, 0, 9}},
  };
  for (const auto& c : cases) {
    Ints byComparison = c.input;
    Algorithm::SortByAscend(byComparison, Ascending);
    EXPECT_EQ(byComparison, c.ascending);
    Ints byKey = c.input;
    Algorithm::SortByAscend(byKey, Identity);
    EXPECT_EQ(byKey, c.ascending);

    // Reversing the ascending answer is enough because equal ints cannot be told apart: {1, 1, 2,
    // 2, 3} becomes {3, 2, 2, 1, 1}. Both descending sorts below start from a list already in
    // ascending order.
    const Ints descending(c.ascending.rbegin(), c.ascending.rend());
    Algorithm::SortByDescend(byComparison, Ascending);
    EXPECT_EQ(byComparison, descending);
    Algorithm::SortByDescend(byKey, [](int v) { return v; });
    EXPECT_EQ(byKey, descending);
  }
  std::vector<std::string> words{"ccc", "a", "bb"};
  // The key type, a size, differs from the element type, so the sort must compare keys and move
  // whole strings.
  Algorithm::SortByAscend(words, [](const std::string& w) { return w.size(); });
  EXPECT_EQ(words, (std::vector<std::string>{"a", "bb", "ccc"}));
  std::array<double, 4> fixed{0.5, -1.0, 2.0, 0.0};
  Algorithm::SortByDescend(fixed, [](double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); });
  EXPECT_EQ(fixed, (std::array<double, 4>{2.0, 0.5, 0.0, -1.0}));
}

TEST(UtilAlgorithmListTest, RangedSortsTouchOnlyTheirRange) {
  Ints values{5, 4, 3, 2, 1};
  // Both bounds are inclusive: 1 to 3 covers 4, 3, 2, which become 2, 3, 4 while the 5 and the 1
  // stay put.
  Algorithm::SortByAscend(values, Identity, 1, 3);
  EXPECT_EQ(values, (Ints{5, 2, 3, 4, 1}));
  Algorithm::SortByDescend(values, Identity, 0, 2);
  EXPECT_EQ(values, (Ints{5, 3, 2, 4, 1}));

  const Ints before = values;
  // A single element, a start past the end and a negative bound on either side all leave the list
  // alone without an exception.
  for (const auto& [start, end] :
       {std::pair{2, 2}, std::pair{3, 1}, std::pair{-1, 3}, std::pair{1, -3}}) {
    Algorithm::SortByAscend(values, Identity, start, end);
    Algorithm::SortByDescend(values, Identity, start, end);
    EXPECT_EQ(values, before) << start << ".." << end;
  }
  // With five elements the last valid end is 4, so 5 is refused, and the next check proves that
  // nothing had moved by then.
  EXPECT_TRUE(ThrowsExactly<alder::IndexOutOfRangeException>(
      [&] { Algorithm::SortByAscend(values, Identity, 0, 5); }, kOutside));
  EXPECT_EQ(values, before);

  std::deque<int> queue{9, 8, 7};
  Algorithm::SortByAscend(queue, Identity, 0, 2);
  EXPECT_EQ(queue, (std::deque<int>{7, 8, 9}));
  Ints whole{4, 3, 2, 1};
  // Indexes count from the start of the span, not of the vector behind it, so 0 to 2 reorders
  // elements 1 to 3 of whole.
  Algorithm::SortByAscend(std::span(whole).subspan(1, 3), Identity, 0, 2);
  EXPECT_EQ(whole, (Ints{4, 1, 2, 3}));
}

TEST(UtilAlgorithmListTest, RangedSortsRefuseANullListBeforeANullHandler) {
  Ints* noList = nullptr;
  Ints values{2, 1};
  // A default-constructed std::function holds no target, which is what the sorts report as a null
  // handler.
  const std::function<int(const int&)> noHandler;
  struct Case {
    std::function<void()> call;
    const char* text;
  };
  // A null list is reported even when the handler is null too. The call with bounds 5 and 1 shows
  // that the handler is checked before a start past the end can return early. The prefixes differ
  // between the two directions and must match as written.
  const Case cases[] = {
      {[&] { Algorithm::SortByAscend(noList, Identity, 0, 1); },
       "QuickSortByAscend : array is null"},
      {[&] { Algorithm::SortByAscend(noList, noHandler, 0, 1); },
       "QuickSortByAscend : array is null"},
      {[&] { Algorithm::SortByAscend(&values, noHandler, 0, 1); },
       "QuickSortByAscend : handler is null"},
      {[&] { Algorithm::SortByAscend(values, noHandler, 5, 1); },
       "QuickSortByAscend : handler is null"},
      {[&] { Algorithm::SortByDescend(noList, noHandler, 0, 1); }, "SortByDescend : array is null"},
      {[&] { Algorithm::SortByDescend(values, noHandler, 0, 1); },
       "SortByDescend : handler is null"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(c.call, c.text)) << c.text;
  Algorithm::SortByAscend(&values, Identity, 0, 1);
  EXPECT_EQ(values, (Ints{1, 2}));
}

TEST(UtilAlgorithmListTest, RangedSortsAgreeWithAReferenceSortOnEveryShape) {
  // The fixed seed gives the same scattered keys on each run, so a failing count and shape can be
  // reproduced.
  std::mt19937 random(7);
  const auto shaped = [&](int count, int shape) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
      int key = 0;
      switch (shape) {
        case 0:
          key = static_cast<int>(random() % 1000);
          break;  // scattered
        case 1:
          key = static_cast<int>(random() % 4);
          break;  // few distinct keys
        case 2:
          key = i;
          break;  // ordered
        case 3:
          key = count - i;
          break;  // reversed
        case 4:
          // For a count of 5 the keys are 0, 1, 2, 2, 1: they rise to the middle and fall again.
          key = std::min(i, count - i);
          break;  // organ pipe
        default:
          key = 3;
          break;  // all equal
      }
      items.push_back({key, static_cast<char>('a' + i % 26)});
    }
    return items;
  };
  const auto key = [](const Item& item) { return item.key; };
  for (const int count : {2, 3, 5, 17, 64, 1000}) {
    for (int shape = 0; shape < 6; ++shape) {
      for (const bool descending : {false, true}) {
        auto items = shaped(count, shape);
        // Counts above 4 leave one element out at each end, so a count of 5 sorts 1 to 3. Smaller
        // lists are sorted whole, since trimming would leave too little to reorder.
        const int start = count > 4 ? 1 : 0;
        const int end = count > 4 ? count - 2 : count - 1;
        auto expected = items;
        // std::sort takes a half-open range while the tested functions include end, hence the + 1.
        std::sort(expected.begin() + start, expected.begin() + end + 1,
                  [&](const Item& a, const Item& b) {
                    return descending ? a.key > b.key : a.key < b.key;
                  });
        if (descending) {
          Algorithm::SortByDescend(items, key, start, end);
        } else {
          Algorithm::SortByAscend(items, key, start, end);
        }
        for (int i = 0; i < count; ++i) {
          // Inside the range only the keys are fixed; outside it nothing may move.
          if (i < start || i > end) {
            ASSERT_EQ(items[i], expected[i]) << count << " shape " << shape << " at " << i;
          } else {
            // Neither sort promises an order among equal keys, so comparing tags here would fail
            // on correct results.
            ASSERT_EQ(items[i].key, expected[i].key) << count << " shape " << shape << " at " << i;
          }
        }
        // The range holds the same elements as before, only reordered.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
          // Breaking key ties by tag puts equal collections into identical order, which makes the
          // element-by-element comparison below meaningful. Without it, an element overwritten by
          // a copy of another with the same key could not be told from a reordering.
          return a.key != b.key ? a.key < b.key : a.tag < b.tag;
        });
        std::sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) {
          return a.key != b.key ? a.key < b.key : a.tag < b.tag;
        });
        ASSERT_EQ(items, expected);
      }
    }
  }
}

// An ordered range made a first-element quick sort nest once per element, and take time
// quadratic in it.
TEST(UtilAlgorithmListTest, RangedSortOfAMillionOrderedElementsStaysShallow) {
  constexpr int kCount = 1'000'000;
  const auto frameOf = [] { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); };
  for (const bool descending : {false, true}) {
    Ints values(kCount);
    std::iota(values.begin(), values.end(), 0);
    const std::uintptr_t top = frameOf();
    // Starting at top keeps top - deepest from wrapping below zero, since min can only lower it.
    // The measure relies on a stack that grows towards lower addresses.
    std::uintptr_t deepest = top;
    // The sort calls this handler from within its own nested calls, so the frame address seen here
    // samples how deep the sort has gone.
    const auto key = [&](int v) {
      deepest = std::min(deepest, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
      return v;
    };
    if (descending) {
      Algorithm::SortByDescend(values, key, 0, kCount - 1);
      // Reading from back to front turns the ascending check into a descending one.
      EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
    } else {
      Algorithm::SortByAscend(values, key, 0, kCount - 1);
      EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    }
    // One nested call per element would have to fit in about a quarter of a byte of stack, 262144
    // / 1000000, so recursion of that depth cannot pass.
    EXPECT_LT(top - deepest, 256u * 1024u) << "stack used, descending " << descending;
  }
}

TEST(UtilAlgorithmListTest, BinarySearchFindsAKeyOrGivesMinusOne) {
  const std::vector<Item> items{{1, 'a'}, {3, 'b'}, {5, 'c'}, {7, 'd'}};
  const auto key = [](const Item& item) { return item.key; };
  struct Case {
    int target;
    int index;
  };
  // The misses fall in a gap (4), below the first key (0) and above the last (8). They give plain
  // -1, with no hint of an insertion point.
  for (const Case c :
       {Case{5, 2}, Case{1, 0}, Case{7, 3}, Case{3, 1}, Case{4, -1}, Case{0, -1}, Case{8, -1}}) {
    EXPECT_EQ(Algorithm::BinarySearch(items, c.target, key), c.index) << c.target;
  }
  EXPECT_EQ(Algorithm::BinarySearch(std::vector<Item>{}, 5, key), -1);
  const Ints equal{2, 2, 2, 2, 2};
  // The middle index comes back, not the first, so a caller cannot use the result as the start of
  // a run of equal keys.
  EXPECT_EQ(Algorithm::BinarySearch(equal, 2, Identity), 2);
}

TEST(UtilAlgorithmListTest, FindAndFindAllWalkInListOrder) {
  const Ints values{4, 7, 10, 13};
  EXPECT_EQ(Algorithm::Find(values, [](int v) { return v > 5; }), 7);
  // No match gives the default value of the element type, here 0, which looks the same as finding
  // a real 0. For pointers it is nullptr.
  EXPECT_EQ(Algorithm::Find(values, [](int v) { return v > 50; }), 0);
  int a = 1;
  const std::vector<int*> pointers{&a};
  EXPECT_EQ(Algorithm::Find(pointers, [](int* p) { return *p == 2; }), nullptr);

  EXPECT_EQ(Algorithm::FindAll(values, [](int v) { return v % 2 == 1; }), (Ints{7, 13}));
  EXPECT_TRUE(Algorithm::FindAll(values, [](int) { return false; }).empty());
  EXPECT_EQ(Algorithm::FindAll(values, [](int) { return true; }), values);
}

TEST(UtilAlgorithmListTest, DistinctKeepsFirstOccurrences) {
  EXPECT_EQ(Algorithm::Distinct(Ints{1, 2, 1, 3, 2}), (Ints{1, 2, 3}));
  EXPECT_EQ(Algorithm::Distinct(std::vector<std::string>{"b", "a", "b"}),
            (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(Algorithm::Distinct(Ints{}).empty());
}

TEST(UtilAlgorithmListTest, MaxAndMinKeepTheEarliestOfEqualElements) {
  const std::vector<Item> high{{2, 'a'}, {7, 'b'}, {7, 'c'}, {1, 'd'}};
  const std::vector<Item> low{{3, 'a'}, {1, 'b'}, {1, 'c'}};
  const auto key = [](const Item& item) { return item.key; };
  // Subtraction is fine as a comparison here because the keys are tiny. The comparison form must
  // keep 'b' when it returns 0 for the two equal elements.
  const auto compare = [](const Item& x, const Item& y) { return x.key - y.key; };
  EXPECT_EQ(Algorithm::Max(high, key).tag, 'b');
  EXPECT_EQ(Algorithm::Max(high, compare).tag, 'b');
  EXPECT_EQ(Algorithm::Min(low, key).tag, 'b');
  EXPECT_EQ(Algorithm::Min(low, compare).tag, 'b');
  // An empty list has no element to return, and unlike Find these functions throw instead of
  // giving a default.
  EXPECT_TRUE(ThrowsExactly<alder::IndexOutOfRangeException>(
      [] { Algorithm::Max(Ints{}, Identity); }, kOutside));
  EXPECT_TRUE(ThrowsExactly<alder::IndexOutOfRangeException>(
      [] { Algorithm::Min(Ints{}, Ascending); }, kOutside));
}

TEST(UtilAlgorithmListTest, ShuffleIsAPermutationFixedByItsSeed) {
  Ints first(50);
  std::iota(first.begin(), first.end(), 0);
  Ints second = first;
  Ints other = first;
  Algorithm::Shuffle(first, 1234);
  Algorithm::Shuffle(second, 1234);
  Algorithm::Shuffle(other, 4321);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  // Sorting must come after the comparisons above, because it destroys the shuffled order they
  // inspect.
  std::sort(first.begin(), first.end());
  for (int i = 0; i < 50; ++i) ASSERT_EQ(first[i], i);
}

TEST(UtilAlgorithmListTest, DisruptPermutesOnlyItsRange) {
  Ints values(40);
  std::iota(values.begin(), values.end(), 0);
  Ints disrupted = values;
  // The arguments are a start and a count, not the inclusive end of the sorts: 10 and 20 cover
  // indexes 10 to 29.
  Algorithm::Disrupt(disrupted, 10, 20);
  for (int i = 0; i < 40; ++i) {
    if (i < 10 || i >= 30) {
      ASSERT_EQ(disrupted[i], i);
    }
  }
  EXPECT_NE(disrupted, values);
  std::sort(disrupted.begin(), disrupted.end());
  EXPECT_EQ(disrupted, values);

  Ints whole = values;
  Algorithm::Disrupt(whole);
  std::sort(whole.begin(), whole.end());
  EXPECT_EQ(whole, values);

  Ints unchanged = values;
  // Counts of 1, 0 and below have nothing to permute and are accepted quietly, while 35 plus 10
  // runs past the 40 elements and is refused.
  Algorithm::Disrupt(unchanged, 5, 1);
  Algorithm::Disrupt(unchanged, 5, 0);
  Algorithm::Disrupt(unchanged, 5, -3);
  EXPECT_EQ(unchanged, values);
  EXPECT_TRUE(ThrowsExactly<alder::IndexOutOfRangeException>(
      [&] { Algorithm::Disrupt(unchanged, 35, 10); }, kOutside));
}

TEST(UtilAlgorithmListTest, SwapExchangesVariablesAndElements) {
  int a = 1;
  int b = 2;
  Algorithm::Swap(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);

  Ints values{1, 2, 3};
  Algorithm::Swap(values, 0, 2);
  EXPECT_EQ(values, (Ints{3, 2, 1}));
  Algorithm::Swap(values, 1, 1);
  EXPECT_EQ(values, (Ints{3, 2, 1}));
  // Index 0 is valid and 3 is not, so both must be checked before anything is written; the last
  // check confirms the list is intact.
  EXPECT_TRUE(ThrowsExactly<alder::IndexOutOfRangeException>([&] { Algorithm::Swap(values, 0, 3); },
                                                             kOutside));
  EXPECT_TRUE(ThrowsExactly<alder::IndexOutOfRangeException>(
      [&] { Algorithm::Swap(values, -1, 0); }, kOutside));
  EXPECT_EQ(values, (Ints{3, 2, 1}));
}

TEST(UtilAlgorithmListTest, ConvertIntArrayToIntReadsTheElementsAsDigits) {
  struct Case {
    Ints digits;
    int number;
  };
  // The sign of an element is dropped, so {-1, 2} gives 12 and not -8. An element may have several
  // digits: {12, 3} is 12 * 10 + 3.
  const Case cases[] = {
      {{1, 2, 3}, 123},
      {{-1, 2}, 12},
      {{12, 3}, 123},
      {{}, 0},
      {{0, 0, 7}, 7},
      {{2, 1, 4, 7, 4, 8, 3, 6, 4, 7}, std::numeric_limits<int>::max()},
      {{2, 1, 4, 7, 4, 8, 3, 6, 4, 8}, std::numeric_limits<int>::min()},  // the sum wraps
  };
  for (const auto& c : cases) EXPECT_EQ(Algorithm::ConvertIntArrayToInt(c.digits), c.number);
  const char* overflow = "Value was either too large or too small for an Int32.";
  // Here the leading digit alone, 3 * 1000000000, exceeds an int and throws. In the wrapping case
  // above each place value fits and only their sum goes past the top.
  EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
      [] {
        Algorithm::ConvertIntArrayToInt(Ints{3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
      },
      overflow));
  // The smallest int has no positive counterpart, since 2147483648 is one past the largest int.
  EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
      [] { Algorithm::ConvertIntArrayToInt(Ints{std::numeric_limits<int>::min()}); }, overflow));
}

}  // namespace
