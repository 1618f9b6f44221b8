/*
 * Checks that an enumerator can be turned into a sequence (ToEnumerable) or a typed enumerator
 * (Cast), and whose position moves in each case. A cursor given by pointer is shared, so what one
 * walk takes is gone for the next walk and for the caller. One given by value is copied, so the
 * caller's own stays put. Items travel as std::any and are unwrapped for comparison. The failure
 * tests use a cursor that counts disposals and breaks on request, to show that a wrapper ends
 * itself without disposing what it was given.
 */
#include "framework/Runtime/Extensions/Collections/IEnumeratorExts.hpp"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Extensions/Collections/IEnumerableExts.hpp"
#include "tests/support/framework/counting_sequence.hpp"

namespace {

using CorvidFramework::IEnumerableExts;
using CorvidFramework::IEnumeratorExts;
using CorvidFramework::RangeEnumerator;
using CorvidFramework::test::Collect;

// any_cast demands the exact type: an item that is not an int throws std::bad_any_cast and fails
// the test instead of being converted.
std::vector<int> Ints(const std::vector<std::any>& objects) {
  std::vector<int> ints;
  for (const std::any& object : objects) ints.push_back(std::any_cast<int>(object));
  return ints;
}

// An untyped enumerator object that counts its disposals and can break at a given advance.
class ObjectCursor {
 public:
  explicit ObjectCursor(std::vector<std::any> items) : _items(std::move(items)) {}

  bool MoveNext() {
    // The advance is counted before an item is taken, so a failing one consumes nothing. With
    // items 1, 2, 3 and a failure at advance 2, the calls give 1, an exception, then 2.
    if (++_advances == _failAt) throw std::runtime_error("cursor broke");
    if (_next >= _items.size()) return false;
    _current = _items[_next++];
    return true;
  }
  // Empty before the first advance. After the end it still holds the last item, because MoveNext
  // returns before touching it.
  const std::any& Current() const { return _current; }
  void Dispose() { ++disposals; }

  // The number is 1-based and counts from construction, not from this call.
  ObjectCursor& FailAtAdvance(int advance) {
    _failAt = advance;
    return *this;
  }

  int disposals = 0;

 private:
  std::vector<std::any> _items;
  // Index of the item the next advance gives, one past the current one.
  std::size_t _next = 0;
  std::any _current;
  int _advances = 0;
  // Never reached by the rising counter, so a cursor does not fail unless told to.
  int _failAt = -1;
};

// ----- ToEnumerable over an untyped enumerator -----

TEST(ToEnumerableTest, WalksTheSharedEnumeratorOnce) {
  const std::vector<std::any> items{1, 2, 3};
  RangeEnumerator cursor(items);
  const auto sequence = IEnumeratorExts::ToEnumerable(&cursor);
  EXPECT_EQ(Ints(Collect(sequence)), (std::vector<int>{1, 2, 3}));
  // The second walk resumes the same cursor, which the first one left at its end.
  EXPECT_TRUE(Collect(sequence).empty());
}

TEST(ToEnumerableTest, StartsWhereTheEnumeratorStands) {
  const std::vector<std::any> items{1, 2, 3};
  RangeEnumerator cursor(items);
  // Uses up the 1. A walk begins with an advance of its own, so it gives 2 and 3 and does not
  // repeat the current item.
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_EQ(Ints(Collect(IEnumeratorExts::ToEnumerable(&cursor))), (std::vector<int>{2, 3}));
}

TEST(ToEnumerableTest, EnumeratorGivenAsAValueIsBoxedOnceAndTheCallersCopyStaysPut) {
  const std::vector<std::any> items{1, 2};
  RangeEnumerator cursor(items);
  // The copy is made once, for the sequence and not for each walk. The second walk therefore finds
  // it used up, while the caller's cursor still stands before the first item.
  const auto sequence = IEnumeratorExts::ToEnumerable(cursor);
  EXPECT_EQ(Ints(Collect(sequence)), (std::vector<int>{1, 2}));
  EXPECT_TRUE(Collect(sequence).empty());
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_EQ(std::any_cast<int>(cursor.Current()), 1);
}

// ----- ToEnumerable with an item getter -----

TEST(ToEnumerableTest, ValueEnumeratorIsCopiedIntoEveryWalkAnObjectIsShared) {
  const std::vector<int> numbers{1, 2, 3};
  RangeEnumerator cursor(numbers);
  auto current = [](const RangeEnumerator<const std::vector<int>>& e) { return e.Current(); };

  // With a getter, a cursor given by value starts afresh on each walk, unlike the overload without
  // one, where a single copy serves them all.
  const auto everyTime = IEnumeratorExts::ToEnumerable(cursor, current);
  EXPECT_EQ(Ints(Collect(everyTime)), numbers);
  EXPECT_EQ(Ints(Collect(everyTime)), numbers);

  const auto once = IEnumeratorExts::ToEnumerable(&cursor, current);
  EXPECT_EQ(Ints(Collect(once)), numbers);
  EXPECT_TRUE(Collect(once).empty());
  // The walk through the pointer ran the caller's own cursor to its end.
  EXPECT_FALSE(cursor.MoveNext());
}

TEST(ToEnumerableTest, FeedsTheSequenceOperators) {
  const std::vector<std::string> words{"a", "bb", "ccc"};
  // A shared_ptr is accepted like a raw pointer, and the getter receives the enumerator it points
  // to.
  auto cursor = std::make_shared<RangeEnumerator<const std::vector<std::string>>>(words);
  const auto lengths =
      IEnumeratorExts::ToEnumerable(cursor, [](const auto& e) { return e.Current().size(); });
  // The lengths are 1, 2, 3, so the match is at index 1. The predicate must unwrap std::size_t,
  // the exact type the getter returned.
  EXPECT_EQ(IEnumerableExts::IndexOf(
                lengths, [](const std::any& n) { return std::any_cast<std::size_t>(n) == 2; }),
            1);
}

// ----- Cast -----

TEST(CastTest, CastsEachItemUntilTheEnd) {
  const std::vector<std::any> items{1, 2};
  RangeEnumerator cursor(items);
  auto numbers = IEnumeratorExts::Cast<int>(&cursor);
  // Before the first advance Current gives the target type's default instead of throwing.
  EXPECT_EQ(numbers.Current(), 0);
  ASSERT_TRUE(numbers.MoveNext());
  EXPECT_EQ(numbers.Current(), 1);
  ASSERT_TRUE(numbers.MoveNext());
  EXPECT_EQ(numbers.Current(), 2);
  EXPECT_FALSE(numbers.MoveNext());
  EXPECT_FALSE(numbers.MoveNext());
}

TEST(CastTest, TypedEnumeratorServesAsAnUntypedOne) {
  const std::vector<int> numbers{4, 5};
  RangeEnumerator cursor(numbers);
  const auto objects = IEnumeratorExts::ToEnumerable(cursor);
  EXPECT_EQ(Ints(Collect(objects)), numbers);

  // The walk above ran on a copy, so this cast starts at the 4, an int that cannot be read as a
  // string.
  auto texts = IEnumeratorExts::Cast<std::string>(cursor);
  EXPECT_THROW(texts.MoveNext(), alder::InvalidCastException);
}

TEST(CastTest, ItemOfAnotherTypeIsAnInvalidCastAndFinishesTheCast) {
  ObjectCursor cursor({1, std::string("text"), 3});
  auto numbers = IEnumeratorExts::Cast<int>(&cursor);
  ASSERT_TRUE(numbers.MoveNext());
  EXPECT_EQ(numbers.Current(), 1);
  try {
    numbers.MoveNext();
    FAIL() << "no error";
  } catch (const alder::InvalidCastException& e) {
    EXPECT_EQ(e.Message(), "Specified cast is not valid.");
  }
  // The cursor still has the 3 to give, but the failed cast has ended the wrapper for good.
  EXPECT_FALSE(numbers.MoveNext());
  EXPECT_EQ(cursor.disposals, 0);
}

TEST(CastTest, NullItemIsNullForNullableTypesAndANullReferenceForPlainValues) {
  // Two spellings of null: an any without a value, and an any that holds a nullptr. Both must be
  // treated alike.
  const std::vector<std::any> items{std::any(), nullptr};
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::vector<std::any> one{items[i]};
    // Each cast advances the cursor it is given, so each target type needs its own.
    RangeEnumerator a(one), b(one), c(one), d(one);
    auto pointers = IEnumeratorExts::Cast<int*>(&a);
    ASSERT_TRUE(pointers.MoveNext());
    EXPECT_EQ(pointers.Current(), nullptr);
    auto texts = IEnumeratorExts::Cast<std::string>(&b);
    ASSERT_TRUE(texts.MoveNext());
    EXPECT_EQ(texts.Current(), "");
    auto optionals = IEnumeratorExts::Cast<std::optional<int>>(&c);
    ASSERT_TRUE(optionals.MoveNext());
    EXPECT_FALSE(optionals.Current().has_value());
    // A plain int has no null state, so the error comes at the advance and not later at Current.
    auto numbers = IEnumeratorExts::Cast<int>(&d);
    EXPECT_THROW(numbers.MoveNext(), alder::NullReferenceException) << i;
  }
}

TEST(CastTest, DisposingTheCastLeavesTheGivenEnumeratorUsable) {
  ObjectCursor cursor({1, 2});
  auto numbers = IEnumeratorExts::Cast<int>(&cursor);
  ASSERT_TRUE(numbers.MoveNext());
  // Ends only the cast. The shared cursor has given just the 1 by now, so its next item is the 2.
  numbers.Dispose();
  EXPECT_FALSE(numbers.MoveNext());
  EXPECT_EQ(cursor.disposals, 0);
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_EQ(std::any_cast<int>(cursor.Current()), 2);
  EXPECT_THROW(numbers.Reset(), alder::NotSupportedException);
}

// ----- Errors -----

TEST(EnumeratorErrorsTest, NullEnumeratorOrGetterFailsAtTheFirstAdvanceNotAtTheCall) {
  // Arguments are not checked at the call. The error comes when the first item is asked for: at
  // MoveNext for a cast, at begin() for a sequence, since begin() already makes the first advance.
  ObjectCursor* noCursor = nullptr;
  auto numbers = IEnumeratorExts::Cast<int>(noCursor);
  EXPECT_THROW(numbers.MoveNext(), alder::NullReferenceException);
  const auto objects = IEnumeratorExts::ToEnumerable(noCursor);
  EXPECT_THROW(objects.begin(), alder::NullReferenceException);
  const auto got =
      IEnumeratorExts::ToEnumerable(noCursor, [](ObjectCursor& e) { return e.Current(); });
  EXPECT_THROW(got.begin(), alder::NullReferenceException);

  ObjectCursor cursor({1, 2});
  // An empty std::function counts as a missing getter. begin() moves the cursor to the 1 before it
  // needs the getter, so the caller's next advance gives the 2.
  const std::function<std::any(ObjectCursor&)> noGetter;
  const auto ungot = IEnumeratorExts::ToEnumerable(&cursor, noGetter);
  EXPECT_THROW(ungot.begin(), alder::NullReferenceException);
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_EQ(std::any_cast<int>(cursor.Current()), 2)
      << "the first item was reached before the getter was needed";
}

TEST(EnumeratorErrorsTest, ErrorOfTheEnumeratorFinishesOnlyTheWalk) {
  ObjectCursor cursor({1, 2, 3});
  cursor.FailAtAdvance(2);
  // The sequence is a temporary that dies with this statement, so the walk must not depend on it
  // afterwards.
  auto walk = IEnumeratorExts::ToEnumerable(&cursor).GetEnumerator();
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_THROW(walk.MoveNext(), std::runtime_error);
  EXPECT_FALSE(walk.MoveNext());
  EXPECT_EQ(cursor.disposals, 0);
  // The cursor is usable again: the broken advance took no item, so the 2 is still next.
  ASSERT_TRUE(cursor.MoveNext());
  EXPECT_EQ(std::any_cast<int>(cursor.Current()), 2);
}

}  // namespace
