/*
 * Checks the list helpers over vectors, deques and linked lists: reading and removing the ends,
 * wrapping and moving indexes, inserting, random picks, disposing, and bulk changes through
 * untyped pointers. Empty input is treated in two ways. The end helpers answer a null or empty
 * list with the element type's default, while wrapped access and random picks throw, unless the
 * caller supplies a fallback. The mutating helpers change the caller's list in place, so most
 * checks compare the whole list afterwards.
 */
#include "framework/Runtime/Extensions/Collections/ListExts.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <list>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"

namespace {

using CorvidFramework::ListExts;

// Has no equality of its own, so the tests tell widgets apart by address.
struct Widget {
  int id = 0;
};

// A plain value with nothing but zero in it by default.
struct Point {
  // Without member initialisers only value-initialisation, as in T{}, zeroes the fields. A helper
  // that returned a merely default-initialised T would hand back indeterminate values.
  int x;
  double y;
  bool operator==(const Point&) const = default;
};

// The default value a missing element gives, per element type and list kind.
template <class L>
class ListDefaultValueTest : public ::testing::Test {};

using DefaultValueLists =
    ::testing::Types<std::vector<int>, std::deque<Point>, std::list<Widget*>,
                     std::vector<std::shared_ptr<Widget>>, std::vector<std::string>>;
// Covers a number, a plain struct, a raw pointer, a shared pointer and a string, spread over three
// container kinds.
TYPED_TEST_SUITE(ListDefaultValueTest, DefaultValueLists);

TYPED_TEST(ListDefaultValueTest, NullOrEmptyListGivesTheDefaultAndStaysEmpty) {
  using T = typename TypeParam::value_type;
  const T none{};
  // Typed null pointers, so that the helpers can still deduce the element type.
  const TypeParam* missing = nullptr;
  TypeParam* missingMutable = nullptr;
  EXPECT_TRUE(ListExts::First(missing) == none);
  EXPECT_TRUE(ListExts::Last(missing) == none);
  EXPECT_TRUE(ListExts::RemoveFirst(missingMutable) == none);
  EXPECT_TRUE(ListExts::RemoveLast(missingMutable) == none);

  TypeParam empty;
  EXPECT_TRUE(ListExts::First(empty) == none);
  EXPECT_TRUE(ListExts::Last(empty) == none);
  EXPECT_TRUE(ListExts::RemoveFirst(empty) == none);
  EXPECT_TRUE(ListExts::RemoveLast(empty) == none);
  // Asking for a missing element must not insert one.
  EXPECT_TRUE(empty.empty());
}

TEST(ListExtsTest, EndsAreReadAndRemovedInPlace) {
  std::list<std::string> names{"a", "b", "c"};
  EXPECT_EQ(ListExts::First(names), "a");
  EXPECT_EQ(ListExts::Last(names), "c");
  EXPECT_EQ(ListExts::RemoveFirst(names), "a");
  // The same helper takes the list by pointer as well as by reference.
  EXPECT_EQ(ListExts::RemoveLast(&names), "c");
  EXPECT_EQ(names, (std::list<std::string>{"b"}));

  auto owned = std::make_shared<Widget>(Widget{4});
  std::vector<std::shared_ptr<Widget>> widgets{owned};
  EXPECT_EQ(ListExts::RemoveFirst(widgets), owned);
  EXPECT_TRUE(widgets.empty());
}

TEST(ListExtsTest, WrapIndexFoldsIntoTheCount) {
  struct Case {
    int index, count, wrapped;
  };
  // The remainder keeps the sign of the index, so a negative one needs the count added: -6 over 5
  // leaves -1 and gives 4, while -10 leaves 0 and needs nothing. INT_MIN over 7 leaves -2 and
  // gives 5. INT_MIN over -1 overflows in a plain C++ remainder, so its 0 cannot come from that
  // operator.
  const Case cases[] = {{7, 5, 2},  {5, 5, 0},  {3, 5, 3},   {0, 5, 0},       {-1, 5, 4},
                        {-5, 5, 0}, {-6, 5, 4}, {-10, 5, 0}, {INT_MIN, 7, 5}, {INT_MIN, -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ListExts::WrapIndex(c.index, c.count), c.wrapped) << c.index << " over " << c.count;
  }
  // There is no remainder by zero, so an empty count is reported as an index error.
  EXPECT_THROW(ListExts::WrapIndex(3, 0), alder::IndexOutOfRangeException);
}

TEST(ListExtsTest, WrappedAccess) {
  std::vector<int> values{10, 20, 30};
  // Over three elements -1 folds to 2 and 4 folds to 1. Below, -3 folds to 0.
  EXPECT_EQ(ListExts::AtWrapped(values, -1), 30);
  EXPECT_EQ(ListExts::AtWrapped(values, 4), 20);
  ListExts::SetAtWrapped(values, -3, 11);
  EXPECT_EQ(values, (std::vector<int>{11, 20, 30}));
  // 5 folds to 2 and finds the 30. The fallback of -1 is used only for the empty list further
  // down.
  EXPECT_EQ(ListExts::AtWrappedOrDefault(values, 5, -1), 30);

  std::vector<int> empty;
  EXPECT_EQ(ListExts::AtWrappedOrDefault(empty, 5, -1), -1);
  EXPECT_THROW(ListExts::AtWrapped(empty, 0), alder::IndexOutOfRangeException);
  EXPECT_THROW(ListExts::SetAtWrapped(empty, 0, 1), alder::IndexOutOfRangeException);
}

TEST(ListExtsTest, ChangeIndexMovesByTheCountBeforeTheMove) {
  struct Case {
    const char* item;
    int index;
    std::vector<std::string> after;
  };
  // The index is pinned to the ends, not wrapped: moving a to 10 puts it last, where wrapping over
  // three elements would give place 1. An index in range is the item's place in the finished list.
  const Case cases[] = {
      {"a", 10, {"b", "c", "a"}},
      {"c", -3, {"c", "a", "b"}},
      {"a", 1, {"b", "a", "c"}},
      {"b", 0, {"b", "a", "c"}},
      // Never in the list: nothing to move, nothing inserted.
      {"x", 10, {"a", "b", "c"}},
      {"x", 0, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> list{"a", "b", "c"};
    // The result is the very list passed in, so calls can be chained.
    EXPECT_EQ(&ListExts::ChangeIndex(list, std::string(c.item), c.index), &list);
    EXPECT_EQ(list, c.after) << c.item << " to " << c.index;
  }
}

TEST(ListExtsTest, ChangeIndexOfAnElementTakenFromTheListItself) {
  std::vector<std::string> list{"first", "second", "third"};
  // The argument refers to a slot inside the list. Once the element is removed that slot holds
  // another string, so the value must be secured before the list changes.
  ListExts::ChangeIndex(list, list[0], 2);
  EXPECT_EQ(list, (std::vector<std::string>{"second", "third", "first"}));
}

TEST(ListExtsTest, ChangeIndexByCondition) {
  std::vector<int> values{1, 4, 6, 9};
  // Only the first match moves: the 4 goes to the front and the 6, also even, stays where it was.
  ListExts::ChangeIndex(
      values, [](int v) { return v % 2 == 0; }, 0);
  EXPECT_EQ(values, (std::vector<int>{4, 1, 6, 9}));
  ListExts::ChangeIndex(
      values, [](int v) { return v > 100; }, 0);
  EXPECT_EQ(values, (std::vector<int>{4, 1, 6, 9}));
}

TEST(ListExtsTest, ChangeIndexMisuse) {
  Widget w;
  std::vector<Widget*> widgets{&w};
  try {
    // A null item is an argument error, whereas a value that is merely absent is ignored, even in
    // an empty list.
    ListExts::ChangeIndex(widgets, static_cast<Widget*>(nullptr), 0);
    FAIL() << "no exception";
  } catch (const alder::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "item");
  }
  std::vector<int> empty;
  EXPECT_NO_THROW(ListExts::ChangeIndex(empty, 1, 0));
  EXPECT_TRUE(empty.empty());
}

TEST(ListExtsTest, InsertRangeKeepsTheItemsOrder) {
  std::vector<int> values{1, 2, 3};
  ListExts::InsertRange(values, 1, std::vector<int>{7, 8});
  EXPECT_EQ(values, (std::vector<int>{1, 7, 8, 2, 3}));
  // An index equal to the count is valid and appends. The source may be another kind of container.
  ListExts::InsertRange(values, 5, std::list<int>{9});
  EXPECT_EQ(values, (std::vector<int>{1, 7, 8, 2, 3, 9}));

  // The list holds six items by now, so 0 to 6 are valid and these are the nearest values outside.
  for (int outside : {-1, 7}) {
    try {
      ListExts::InsertRange(values, outside, std::vector<int>{0});
      FAIL() << "no exception for " << outside;
    } catch (const alder::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.Message(), "Index must be within the bounds of the List.");
    }
  }
}

TEST(ListExtsTest, RandomItemDrawsOneUniformIndex) {
  const std::vector<char> letters{'a', 'b', 'c', 'd'};
  // Equal seeds and equal calls keep both engines in step, so matching picks show that the result
  // depends only on the engine passed in. The call without an engine must not advance either of
  // them.
  std::mt19937 left(42);
  std::mt19937 right(42);
  std::set<char> seen;
  for (int i = 0; i < 200; ++i) {
    const char picked = ListExts::RandomItem(letters, &left);
    EXPECT_EQ(picked, ListExts::RandomItem(letters, &right)) << "one draw per call";
    seen.insert(picked);
    seen.insert(ListExts::RandomItem(letters));
  }
  // The set received 400 picks. Under a uniform draw the chance of missing a given letter is 0.75
  // to the power of 400, practically zero.
  EXPECT_EQ(seen.size(), letters.size());

  const std::vector<char> empty;
  EXPECT_THROW(ListExts::RandomItem(empty), alder::ArgumentOutOfRangeException);
  EXPECT_THROW(ListExts::RandomItem(empty, &left), alder::ArgumentOutOfRangeException);
}

TEST(ListExtsTest, IndexOfOrDefault) {
  const std::deque<std::string> names{"a", "b", "a"};
  // The a occurs twice, and the first place counts.
  EXPECT_EQ(ListExts::IndexOfOrDefault(names, "a", -1), 0);
  EXPECT_EQ(ListExts::IndexOfOrDefault(names, "b", -1), 1);
  EXPECT_EQ(ListExts::IndexOfOrDefault(names, "z", -7), -7);
}

// Records its id before it may throw, so the log also shows the disposals that failed. The log is
// borrowed and must outlive the element.
struct Disposable {
  std::vector<int>* log;
  int id;
  void Dispose() {
    log->push_back(id);
    if (id < 0) throw std::runtime_error("dispose " + std::to_string(id) + " failed");
  }
};

TEST(ListExtsTest, ClearAndDisposeDisposesInOrderThenEmpties) {
  std::vector<int> disposed;
  std::vector<Disposable> values{{&disposed, 1}, {&disposed, 2}};
  ListExts::ClearAndDispose(values);
  EXPECT_EQ(disposed, (std::vector<int>{1, 2}));
  EXPECT_TRUE(values.empty());
}

// A failing dispose used to leave the list full, so the caller's retry disposed the elements
// before it a second time.
TEST(ListExtsTest, ClearAndDisposeDisposesEachOnceAndRethrowsTheFirstError) {
  std::vector<int> disposed;
  // Negative ids fail. The 5 after the first failure must still be disposed, and the error from -2
  // must not replace the one from -1.
  std::vector<Disposable> failing{{&disposed, 4}, {&disposed, -1}, {&disposed, 5}, {&disposed, -2}};
  try {
    ListExts::ClearAndDispose(failing);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "dispose -1 failed");
  }
  EXPECT_EQ(disposed, (std::vector<int>{4, -1, 5, -2}));
  EXPECT_TRUE(failing.empty());
  ListExts::ClearAndDispose(failing);
  EXPECT_EQ(disposed.size(), 4u) << "a second call has nothing left to dispose";

  auto shared = std::make_shared<Disposable>(Disposable{&disposed, 3});
  // The null comes first, so its error is the one rethrown, yet the element after it is disposed
  // and the list emptied.
  std::vector<std::shared_ptr<Disposable>> pointers{nullptr, shared};
  EXPECT_THROW(ListExts::ClearAndDispose(pointers), alder::NullReferenceException);
  EXPECT_EQ(disposed.back(), 3) << "the null element does not stop the rest";
  EXPECT_TRUE(pointers.empty());
}

TEST(ListExtsTest, UntypedRangesWorkOneOccurrencePerItem) {
  Widget x, y, z;
  std::vector<const void*> objects{&x, &y, &x};
  // Each listed item removes one occurrence: the first x goes, the second stays, and z, which is
  // not there, is ignored.
  ListExts::RemoveRangeUntyped(objects, std::vector<Widget*>{&x, &z});
  EXPECT_EQ(objects, (std::vector<const void*>{&y, &x}));

  ListExts::AddRangeUntyped(objects, std::vector<Widget*>{&z, &x});
  EXPECT_EQ(objects, (std::vector<const void*>{&y, &x, &z, &x}));

  ListExts::ReplaceUntyped(objects, std::list<Widget*>{&z});
  EXPECT_EQ(objects, (std::vector<const void*>{&z}));

  // Source and target are the same list. Clearing before the items are copied out would leave
  // nothing to put back.
  ListExts::ReplaceUntyped(objects, objects);
  EXPECT_EQ(objects, (std::vector<const void*>{&z}))
      << "replaced by its own items, the list keeps them";
}

}  // namespace
