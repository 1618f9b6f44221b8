/*
 * Checks lookups, inserts and removals on std::map and std::unordered_map, above all what happens
 * when the key is missing. The answer is then a default value, a value given by the caller or the
 * result of a factory; GetOrAdd stores it, while GetValue and GetOrDefault leave the dictionary as
 * it was. Counters in the factories show that they run only when their result is needed. ForEach
 * and Invert walk the whole dictionary, and Invert raises when the values cannot serve as unique
 * keys.
 */
#include "framework/Runtime/Extensions/Collections/IDictionaryExts.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"

namespace {

using CorvidFramework::IDictionaryExts;

struct Widget {
  int id = 0;
};

struct Point {
  int x;
  float y;
  // The typed test compares values with ==, which an aggregate such as Point does not have unless
  // it is declared.
  bool operator==(const Point&) const = default;
};

// The default value a missing key gives, per dictionary kind and value type.
template <class D>
class DictionaryDefaultValueTest : public ::testing::Test {};

using DefaultValueDictionaries =
    ::testing::Types<std::unordered_map<std::string, int>, std::map<int, Point>,
                     std::map<int, Widget*>, std::unordered_map<int, std::shared_ptr<Widget>>,
                     std::map<int, std::string>>;
TYPED_TEST_SUITE(DictionaryDefaultValueTest, DefaultValueDictionaries);

// Runs once per dictionary type in the list, so the same expectations cover numbers, a struct, raw
// and shared pointers and strings.
TYPED_TEST(DictionaryDefaultValueTest, MissingKeyGivesTheDefaultAndChangesNothing) {
  using K = typename TypeParam::key_type;
  using V = typename TypeParam::mapped_type;
  TypeParam dict;
  // The one entry has the default key, an empty string or 0, so it cannot be confused with the
  // missing key, "missing" or 7. The size check at the end shows that nothing was added or
  // removed.
  dict.try_emplace(K{});
  const K missing = [] {
    if constexpr (std::is_same_v<K, std::string>)
      return std::string("missing");
    else
      return K{7};
  }();

  // V{} is value-initialized: 0, a Point of zeros, a null pointer or an empty string.
  EXPECT_TRUE(IDictionaryExts::GetValue(dict, missing) == V{});
  V out{};
  EXPECT_FALSE(IDictionaryExts::TryRemove(dict, missing, out));
  EXPECT_TRUE(out == V{});
  EXPECT_FALSE(IDictionaryExts::Remove(dict, missing, out));
  EXPECT_TRUE(out == V{});
  EXPECT_EQ(dict.size(), 1u);
}

TEST(IDictionaryExtsTest, TryRemoveHandsBackTheStoredValue) {
  std::unordered_map<std::string, int> counts{{"a", 3}, {"b", 4}};
  int value = -1;
  EXPECT_TRUE(IDictionaryExts::TryRemove(counts, "a", value));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(counts.contains("a"));
  // The first call removed the key. The failed second call resets value from 3 to 0, so a caller
  // cannot mistake the old result for a new one.
  EXPECT_FALSE(IDictionaryExts::TryRemove(counts, "a", value));
  EXPECT_EQ(value, 0);

  auto widget = std::make_shared<Widget>(Widget{9});
  std::map<int, std::shared_ptr<Widget>> widgets{{1, widget}};
  std::shared_ptr<Widget> removed;
  EXPECT_TRUE(IDictionaryExts::Remove(widgets, 1, removed));
  // Shared pointers compare by address, so this has to be the stored widget itself and not an
  // equal copy.
  EXPECT_EQ(removed, widget);
  EXPECT_TRUE(widgets.empty());
}

TEST(IDictionaryExtsTest, TryAddNeverOverwrites) {
  std::map<std::string, int> dict;
  EXPECT_TRUE(IDictionaryExts::TryAdd(dict, "k", 1));
  EXPECT_FALSE(IDictionaryExts::TryAdd(dict, "k", 2));
  EXPECT_EQ(dict.at("k"), 1);
}

TEST(IDictionaryExtsTest, AddOrUpdateCallsExactlyOneFactory) {
  std::unordered_map<std::string, int> dict;
  int adds = 0;
  int updates = 0;
  auto add = [&](const std::string& key) {
    ++adds;
    return static_cast<int>(key.size());
  };
  auto update = [&](const std::string&, int old) {
    ++updates;
    return old * 10;
  };
  // The key is absent at first, so add supplies its length, 3. The second call finds that 3 and
  // passes it to update, which gives 30.
  IDictionaryExts::AddOrUpdate(dict, "abc", add, update);
  EXPECT_EQ(dict.at("abc"), 3);
  IDictionaryExts::AddOrUpdate(dict, "abc", add, update);
  EXPECT_EQ(dict.at("abc"), 30);
  EXPECT_EQ(adds, 1);
  EXPECT_EQ(updates, 1);
}

TEST(IDictionaryExtsTest, GetOrDefaultNeverStores) {
  std::map<std::string, int> dict{{"one", 1}};
  EXPECT_EQ(IDictionaryExts::GetOrDefault(dict, "one", 5), 1);
  EXPECT_EQ(IDictionaryExts::GetOrDefault(dict, "two", 5), 5);

  int calls = 0;
  auto factory = [&] {
    ++calls;
    return 8;
  };
  EXPECT_EQ(IDictionaryExts::GetOrDefault(dict, "one", factory), 1);
  EXPECT_EQ(calls, 0) << "the factory runs only for an absent key";
  EXPECT_EQ(IDictionaryExts::GetOrDefault(dict, "two", factory), 8);
  // A factory may also take the key; here the absent "two" gives its length, 3.
  EXPECT_EQ(IDictionaryExts::GetOrDefault(dict, "two",
                                          [](const std::string& key) { return int(key.size()); }),
            3);

  // With an optional as the default the result is optional too: a stored 1 comes back wrapped, and
  // for an absent key the given optional is returned, even when it is empty.
  EXPECT_EQ(IDictionaryExts::GetOrDefault(dict, "one", std::optional<int>()),
            std::optional<int>(1));
  EXPECT_EQ(IDictionaryExts::GetOrDefault(dict, "two", std::optional<int>()), std::nullopt);
  EXPECT_EQ(IDictionaryExts::GetOrDefault(dict, "two", std::optional<int>(4)),
            std::optional<int>(4));
  EXPECT_EQ(dict.size(), 1u);
}

TEST(IDictionaryExtsTest, GetOrAddStoresOnceAndGivesTheStoredValue) {
  std::unordered_map<int, std::vector<std::string>> groups;
  int calls = 0;
  auto factory = [&] {
    ++calls;
    return std::vector<std::string>{"seed"};
  };
  // The result is a reference to the stored vector, so push_back changes the dictionary entry.
  // With a copy, "first" and "second" would be lost.
  IDictionaryExts::GetOrAdd(groups, 1, factory).push_back("first");
  IDictionaryExts::GetOrAdd(groups, 1, factory).push_back("second");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(groups.at(1), (std::vector<std::string>{"seed", "first", "second"}));

  // Without a factory the entry starts as an empty vector.
  IDictionaryExts::GetOrAdd(groups, 2).push_back("made");
  EXPECT_EQ(groups.at(2), std::vector<std::string>{"made"});
}

TEST(IDictionaryExtsTest, GetAndIncrementReturnsTheNewValue) {
  std::map<std::string, std::int32_t> counters;
  // The last argument is the starting value and not the step: an absent key stores 5 and returns
  // it without incrementing. The next call ignores its 5, adds 1 to the stored value and returns
  // 6.
  EXPECT_EQ(IDictionaryExts::GetAndIncrement(counters, "hits", 5), 5);
  EXPECT_EQ(IDictionaryExts::GetAndIncrement(counters, "hits", 5), 6);
  EXPECT_EQ(counters.at("hits"), 6);

  counters["top"] = INT_MAX;
  // The counter wraps round at the top. Signed overflow is undefined in C++, so the increment
  // cannot be a plain ++ on the int.
  EXPECT_EQ(IDictionaryExts::GetAndIncrement(counters, "top", 0), INT_MIN);
}

TEST(IDictionaryExtsTest, ForEachFollowsTheEnumerationOrder) {
  const std::map<int, std::string> dict{{2, "b"}, {1, "a"}, {3, "c"}};
  std::string seen;
  // A std::map enumerates by ascending key whatever the insertion order, which is what makes the
  // expected text fixed; an unordered_map would give no such guarantee.
  IDictionaryExts::ForEach(
      dict, [&](int key, const std::string& value) { seen += std::to_string(key) + value; });
  EXPECT_EQ(seen, "1a2b3c");
}

TEST(IDictionaryExtsTest, InvertSwapsKeysAndValues) {
  const std::map<std::string, int> dict{{"a", 1}, {"b", 2}};
  // The result is an unordered_map even though the source is ordered, and comparing two of them
  // ignores the order of the entries.
  EXPECT_EQ(IDictionaryExts::Invert(dict),
            (std::unordered_map<int, std::string>{{1, "a"}, {2, "b"}}));

  // Both keys hold 1, so the second inverted entry would collide with the first; the call raises
  // instead of dropping one of them.
  const std::map<std::string, int> shared{{"a", 1}, {"b", 1}};
  try {
    IDictionaryExts::Invert(shared);
    FAIL() << "no exception";
  } catch (const alder::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "An item with the same key has already been added.");
  }
  EXPECT_EQ(shared.size(), 2u);

  Widget w;
  // Values become keys, and a null pointer is refused as a key even though it is allowed as a
  // value.
  const std::map<int, Widget*> withNull{{1, &w}, {2, nullptr}};
  EXPECT_THROW(IDictionaryExts::Invert(withNull), alder::ArgumentNullException);
}

}  // namespace
