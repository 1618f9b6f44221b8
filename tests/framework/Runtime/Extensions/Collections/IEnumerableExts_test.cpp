/*
 * Checks the operators that finish their work during the call: conversion to lists, dictionaries
 * and sets, joining to text, searching for positions and comparing two sequences. Standard
 * containers, pointers to them and counting sequences go in, and the results or errors are
 * compared with literal values. Where a walk matters, a probe counts what was opened and pulled,
 * and its live count returns to zero even after an early match or an exception. The
 * case-insensitive comparers share one lowering helper, and hash sets are sorted before comparison
 * because their order is unspecified. Each test builds its own data, so the tests can run in any
 * order.
 */
#include "framework/Runtime/Extensions/Collections/IEnumerableExts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/counting_sequence.hpp"

namespace {

using CorvidFramework::IEnumerableExts;
using CorvidFramework::test::CountingSequence;
using CorvidFramework::test::SequenceProbe;

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, and plain char may be signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Equality and hash both go through Lower, so "a" and "A" are equal and hash alike. Hashing the
// raw text would let a hash set keep both.
struct IgnoreCase {
  bool Equals(const std::string& a, const std::string& b) const { return Lower(a) == Lower(b); }
  int GetHashCode(const std::string& text) const {
    // Narrowing to int may drop bits, which can only add collisions; equal texts still get equal
    // hashes.
    return static_cast<int>(std::hash<std::string>{}(Lower(text)));
  }
};

struct Descending {
  // A positive result puts a after b, so larger numbers come first: Compare(1, 3) is 2. The
  // difference has to fit in an int, as it does for the small numbers used here.
  int Compare(int a, int b) const { return b - a; }
};

// Gives hash sets a fixed order so they can be compared with a literal list. Strings sort by
// character code, which puts "A" before "a".
template <class Set>
std::vector<typename Set::value_type> Sorted(const Set& set) {
  std::vector<typename Set::value_type> items(set.begin(), set.end());
  std::sort(items.begin(), items.end());
  return items;
}

// ----- AsList -----

TEST(AsListTest, ListsComeBackAsThemselvesOtherSequencesAsNewLists) {
  std::vector<int> list{1, 2, 3};
  // The reference keeps the result from being copied here, so the address comparison and the write
  // through same both test the original list.
  auto& same = IEnumerableExts::AsList(list);
  EXPECT_EQ(&same, &list);
  same[0] = 9;
  EXPECT_EQ(list[0], 9);

  std::deque<int> queue{4, 5};
  // A deque counts as a list too, and passing its address still gives back the deque itself.
  EXPECT_EQ(&IEnumerableExts::AsList(&queue), &queue);

  std::set<int> set{3, 1, 2};
  // A set has no access by index, so its items are copied into a new vector in the set's own
  // order. Adding to the copy leaves the set at three items.
  auto copy = IEnumerableExts::AsList(set);
  EXPECT_EQ(copy, (std::vector<int>{1, 2, 3}));
  copy.push_back(4);
  EXPECT_EQ(set.size(), 3u);

  SequenceProbe probe;
  EXPECT_EQ(IEnumerableExts::AsList(CountingSequence({7, 8}, probe)), (std::vector<int>{7, 8}));
  EXPECT_EQ(probe.live, 0);
}

TEST(AsListTest, NullSequenceIsAnArgumentError) {
  const std::list<int>* missing = nullptr;
  try {
    IEnumerableExts::AsList(missing);
    FAIL() << "no error";
  } catch (const alder::ArgumentNullException& e) {
    EXPECT_EQ(e.Message(), "Value cannot be null.");
    EXPECT_EQ(e.ParamName(), "source");
  }
}

// ----- ToDictionary -----

TEST(ToDictionaryTest, PairsBecomeEntriesAndARepeatedKeyIsRefused) {
  const std::vector<std::pair<int, std::string>> pairs{{1, "x"}, {2, "y"}};
  const auto dictionary = IEnumerableExts::ToDictionary(pairs);
  EXPECT_EQ(dictionary.size(), 2u);
  EXPECT_EQ(dictionary.at(1), "x");
  EXPECT_EQ(dictionary.at(2), "y");

  // A map can be the source as well, since its elements are already key and value pairs.
  const std::map<std::string, int> sorted{{"a", 1}};
  EXPECT_EQ(IEnumerableExts::ToDictionary(sorted).at("a"), 1);

  // The second pair repeats key 1 with another value; it must raise an error instead of
  // overwriting "x".
  const std::vector<std::pair<int, std::string>> repeated{{1, "x"}, {1, "y"}};
  try {
    IEnumerableExts::ToDictionary(repeated);
    FAIL() << "no error";
  } catch (const alder::ArgumentException& e) {
    // The catch clause would also accept a derived exception, so the type name pins down the exact
    // one.
    EXPECT_EQ(e.TypeName(), std::string("ArgumentException"));
    EXPECT_EQ(e.Message(), "An item with the same key has already been added.");
  }
}

TEST(ToDictionaryTest, NullKeyIsAnArgumentNullError) {
  auto key = std::make_shared<int>(1);
  // The first pair is valid, so the null key is met while the dictionary is being filled. The
  // error names the key and not the source.
  const std::vector<std::pair<std::shared_ptr<int>, int>> pairs{{key, 1}, {nullptr, 2}};
  try {
    IEnumerableExts::ToDictionary(pairs);
    FAIL() << "no error";
  } catch (const alder::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "key");
  }
}

// ----- ToHashSet and ToSortedSet -----

TEST(ToHashSetTest, KeepsTheFirstOfEqualItems) {
  const std::vector<std::string> words{"a", "A", "b"};
  EXPECT_EQ(Sorted(IEnumerableExts::ToHashSet(words)), (std::vector<std::string>{"A", "a", "b"}));
  // "a" comes first, so the later "A" is dropped as its equal and the lower-case form stays.
  EXPECT_EQ(Sorted(IEnumerableExts::ToHashSet(words, IgnoreCase{})),
            (std::vector<std::string>{"a", "b"}));

  const IgnoreCase ignoreCase;
  const IgnoreCase* noComparer = nullptr;
  // A comparer may be given by pointer. A null one, typed or a bare nullptr, falls back to
  // ordinary equality, which tells "a" from "A" and keeps three words.
  EXPECT_EQ(IEnumerableExts::ToHashSet(words, &ignoreCase).size(), 2u);
  EXPECT_EQ(IEnumerableExts::ToHashSet(words, noComparer).size(), 3u);
  EXPECT_EQ(IEnumerableExts::ToHashSet(words, nullptr).size(), 3u);
}

TEST(ToHashSetTest, KeySelectorGivesTheDistinctKeys) {
  const std::vector<std::string> words{"Ab", "cd", "aB", "e"};
  // The second argument can be a key selector instead of a comparer. The set then holds the keys,
  // not the words: lengths 2, 2, 2 and 1 give {1, 2}.
  auto length = [](const std::string& w) { return w.size(); };
  EXPECT_EQ(Sorted(IEnumerableExts::ToHashSet(words, length)), (std::vector<std::size_t>{1, 2}));

  auto same = [](const std::string& w) { return w; };
  // The comparer applies to the selected keys: "aB" equals the earlier "Ab" and is dropped.
  EXPECT_EQ(Sorted(IEnumerableExts::ToHashSet(words, same, IgnoreCase{})),
            (std::vector<std::string>{"Ab", "cd", "e"}));
}

TEST(ToSortedSetTest, DistinctItemsInAscendingOrder) {
  const std::vector<int> numbers{3, 1, 2, 1};
  const auto ascending = IEnumerableExts::ToSortedSet(numbers);
  // Copied without sorting, because the set's own order is what is being tested.
  EXPECT_EQ(std::vector<int>(ascending.begin(), ascending.end()), (std::vector<int>{1, 2, 3}));

  const auto descending = IEnumerableExts::ToSortedSet(numbers, Descending{});
  EXPECT_EQ(std::vector<int>(descending.begin(), descending.end()), (std::vector<int>{3, 2, 1}));

  const std::vector<std::string> words{"pear", "fig", "plum", "apple"};
  const auto lengths =
      IEnumerableExts::ToSortedSet(words, [](const std::string& w) { return w.size(); });
  EXPECT_EQ(std::vector<std::size_t>(lengths.begin(), lengths.end()),
            (std::vector<std::size_t>{3, 4, 5}));
}

TEST(ToSetTest, NullSequenceOrKeySelectorIsAnArgumentError) {
  const std::vector<int>* missing = nullptr;
  const std::vector<int> numbers{1};
  const std::function<int(const int&)> noSelector;
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* paramName;
  };
  // Each call is wrapped in a lambda so that one loop can run them all. The first two rows lack a
  // sequence and the last two a selector, and the reported parameter name must tell these apart.
  const Case cases[] = {
      {"hash set", [&] { IEnumerableExts::ToHashSet(missing); }, "source"},
      {"sorted set", [&] { IEnumerableExts::ToSortedSet(missing, nullptr); }, "source"},
      {"hash set by key", [&] { IEnumerableExts::ToHashSet(numbers, noSelector); }, "keySelector"},
      {"sorted set by key", [&] { IEnumerableExts::ToSortedSet(numbers, noSelector); },
       "keySelector"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // This records the failure and goes on, whereas FAIL would return from the test and skip the
      // remaining rows.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const alder::ArgumentNullException& e) {
      EXPECT_EQ(e.ParamName(), c.paramName) << c.what;
    }
  }
}

// ----- ConcatString -----

TEST(ConcatStringTest, JoinsTextFormsWithNoSeparator) {
  // A null text adds nothing and does not end the joining.
  const std::vector<const char*> texts{"ab", nullptr, "cd"};
  EXPECT_EQ(IEnumerableExts::ConcatString(texts), "abcd");
  EXPECT_EQ(IEnumerableExts::ConcatString(std::vector<std::string>{}), "");
  EXPECT_EQ(IEnumerableExts::ConcatString(std::vector<int>{1, -2, 30}), "1-230");
  EXPECT_EQ(IEnumerableExts::ConcatString(std::vector<double>{0.5, 1.0}), "0.51");
  EXPECT_EQ(IEnumerableExts::ConcatString(std::vector<bool>{true, false}), "TrueFalse");
  // Pointers are written as the value they point to, and a null one adds nothing, which leaves "4"
  // and "2".
  const std::vector<std::shared_ptr<int>> boxes{std::make_shared<int>(4), nullptr,
                                                std::make_shared<int>(2)};
  EXPECT_EQ(IEnumerableExts::ConcatString(boxes), "42");
}

// ----- IndexOf and LastIndexOf -----

TEST(IndexOfTest, FirstAndLastPositionOfAValue) {
  struct Case {
    std::vector<int> items;
    int value;
    int first, last;
  };
  // Positions count from zero, and -1 means not found, as for the empty list. In {5, 3, 3} the
  // value 3 is first at 1 and last at 2; a single match gives the same position both ways.
  const Case cases[] = {
      {{5, 3, 3}, 3, 1, 2}, {{}, 3, -1, -1},         {{1, 2}, 7, -1, -1},
      {{3}, 3, 0, 0},       {{4, 1, 4, 1}, 4, 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IEnumerableExts::IndexOf(c.items, c.value), c.first) << c.value;
    EXPECT_EQ(IEnumerableExts::LastIndexOf(c.items, c.value), c.last) << c.value;
  }
}

TEST(IndexOfTest, ComparerGetsTheItemFirstAndNullMeansEquality) {
  struct Recording {
    // The comparer is passed as a temporary, so it records through a pointer to a vector that
    // outlives it.
    std::vector<std::pair<std::string, std::string>>* calls;
    bool Equals(const std::string& item, const std::string& value) const {
      calls->emplace_back(item, value);
      return Lower(item) == Lower(value);
    }
  };
  std::vector<std::pair<std::string, std::string>> calls;
  const std::vector<std::string> words{"a", "b", "B"};
  EXPECT_EQ(IEnumerableExts::IndexOf(words, std::string("B"), Recording{&calls}), 1);
  // The search stops at "b", which matches "B" without regard to case, so the third word is never
  // compared. The item is the first argument and the sought value the second.
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{{"a", "B"}, {"b", "B"}}));
  EXPECT_EQ(IEnumerableExts::LastIndexOf(words, std::string("b"), Recording{&calls}), 2);

  const Recording* none = nullptr;
  // With a null comparer case counts again: "B" is found at 2 and not at 1.
  EXPECT_EQ(IEnumerableExts::IndexOf(words, std::string("B"), none), 2);
  EXPECT_EQ(IEnumerableExts::LastIndexOf(words, std::string("b"), nullptr), 1);
}

TEST(IndexOfTest, ConditionStopsAtTheFirstMatchEvenOnAnEndlessSequence) {
  SequenceProbe probe;
  const auto numbers = CountingSequence::Endless(probe);
  EXPECT_EQ(IEnumerableExts::IndexOf(numbers, [](int n) { return n == 3; }), 3);
  // The numbers start at zero, so reaching 3 takes four pulls. One that read to the end first
  // would never return here.
  EXPECT_EQ(probe.pulled, 4);
  EXPECT_EQ(probe.live, 0);
}

TEST(IndexOfTest, LastIndexOfTestsEveryItemOnce) {
  int calls = 0;
  const std::vector<int> numbers{2, 7, 2, 5};
  // The comma expression counts the call and then gives the answer. The match at 2 is followed by
  // 5, which is tested as well, so four items mean four calls.
  EXPECT_EQ(IEnumerableExts::LastIndexOf(numbers, [&](int n) { return ++calls, n == 2; }), 2);
  EXPECT_EQ(calls, 4);
}

TEST(IndexOfTest, NullReceiverOrConditionIsANullReference) {
  const std::vector<int>* missing = nullptr;
  // The search operators report a null receiver as a null reference, while AsList and the set
  // conversions name it as an argument.
  EXPECT_THROW(IEnumerableExts::IndexOf(missing, 1), alder::NullReferenceException);
  EXPECT_THROW(IEnumerableExts::LastIndexOf(missing, [](int) { return true; }),
               alder::NullReferenceException);

  const std::function<bool(const int&)> noCondition;
  // With no items the condition is never called, so a null one goes unnoticed and the answer is
  // -1. One item is enough to raise the error.
  EXPECT_EQ(IEnumerableExts::IndexOf(std::vector<int>{}, noCondition), -1);
  try {
    IEnumerableExts::IndexOf(std::vector<int>{1}, noCondition);
    FAIL() << "no error";
  } catch (const alder::NullReferenceException& e) {
    EXPECT_EQ(e.Message(), "Object reference not set to an instance of an object.");
  }
}

TEST(IndexOfTest, ErrorOfTheConditionOrSourcePassesThroughAndTheWalkIsLetGo) {
  SequenceProbe probe;
  const CountingSequence numbers({1, 2, 3}, probe);
  EXPECT_THROW(IEnumerableExts::IndexOf(
                   numbers, [](int n) -> bool { throw std::logic_error(std::to_string(n)); }),
               std::logic_error);
  EXPECT_EQ(probe.live, 0);

  CountingSequence broken({1, 2, 3}, probe);
  // Here the source fails instead of the condition, partway through the walk. Its own exception
  // type must reach the caller, and the walk must still be closed.
  broken.FailAt(1);
  EXPECT_THROW(IEnumerableExts::LastIndexOf(broken, 3), std::runtime_error);
  EXPECT_EQ(probe.live, 0);
}

// ----- CompareChanges -----

struct Entry {
  char letter;
  int version;
  bool operator==(const Entry&) const = default;
};
bool SameLetter(const Entry& a, const Entry& b) { return a.letter == b.letter; }

TEST(CompareChangesTest, SortsRemovedAddedAndKept) {
  const std::vector<Entry> before{{'A', 1}, {'B', 1}, {'C', 1}};
  const std::list<Entry> after{{'B', 2}, {'C', 2}, {'D', 2}};
  // B and C are on both sides with different versions, and kept holds version 1, the entries from
  // before. A is only in before and D only in after. The sides may also be different container
  // types.
  const auto [removed, added, kept] = IEnumerableExts::CompareChanges(before, after, SameLetter);
  EXPECT_EQ(removed, (std::vector<Entry>{{'A', 1}}));
  EXPECT_EQ(added, (std::vector<Entry>{{'D', 2}}));
  EXPECT_EQ(kept, (std::vector<Entry>{{'B', 1}, {'C', 1}}));
}

TEST(CompareChangesTest, ElementTypesMayDifferAndTheConditionKeepsItsArgumentOrder) {
  const std::vector<int> ids{1, 2};
  const std::vector<std::string> names{"2", "3"};
  // The condition takes an id and then a name, so swapped arguments would not compile. Id 2
  // matches "2" and is kept as an int, while "3" is added as a string.
  const auto [removed, added, kept] = IEnumerableExts::CompareChanges(
      ids, names, [](int id, const std::string& name) { return std::to_string(id) == name; });
  EXPECT_EQ(removed, (std::vector<int>{1}));
  EXPECT_EQ(added, (std::vector<std::string>{"3"}));
  EXPECT_EQ(kept, (std::vector<int>{2}));
}

TEST(CompareChangesTest, NullSideIsEmpty) {
  const std::vector<Entry>* none = nullptr;
  const std::vector<Entry> after{{'X', 1}, {'Y', 1}};
  // A null side counts as empty, so everything in after is reported as added and no error is
  // raised.
  const auto [removed, added, kept] = IEnumerableExts::CompareChanges(none, after, SameLetter);
  EXPECT_TRUE(removed.empty());
  EXPECT_EQ(added, after);
  EXPECT_TRUE(kept.empty());

  const std::function<bool(const Entry&, const Entry&)> noCondition;
  // A null condition does no harm while one side has nothing to compare. As soon as both sides
  // hold items it has to be called and fails.
  EXPECT_NO_THROW(IEnumerableExts::CompareChanges(none, after, noCondition));
  EXPECT_THROW(IEnumerableExts::CompareChanges(after, after, noCondition),
               alder::NullReferenceException);
}

TEST(CompareChangesTest, DeferredSideIsReadOnceAndGivesTheSameLists) {
  SequenceProbe probe;
  const std::vector<int> before{1, 2, 3};
  const CountingSequence after({2, 3, 4}, probe);
  auto equal = [](int a, int b) { return a == b; };
  const auto deferred = IEnumerableExts::CompareChanges(before, after, equal);
  // Three items in before are matched against after, yet it is opened just once, so its items must
  // be held for the repeated comparisons.
  EXPECT_EQ(probe.opened, 1);
  EXPECT_EQ(probe.live, 0);
  // The same numbers in a plain vector must give identical lists: 1 removed, 4 added, 2 and 3
  // kept.
  EXPECT_EQ(deferred, IEnumerableExts::CompareChanges(before, std::vector<int>{2, 3, 4}, equal));
}

}  // namespace
