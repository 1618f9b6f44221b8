#pragma once
// The walk of ExceptBy and IntersectBy: the items of `first` that match no item of `second`
// (KeepMatches false) or some item of it (true), tested one by one with `condition(f, s)`.
// `second` is opened again for every item of `first` and left at its first match, so a deferred
// `second` is recomputed each time; nothing is hashed.
#include <optional>
#include <ranges>
#include <type_traits>

#include "framework/Runtime/Common/CollectionErrors.hpp"
#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceAccess.hpp"

namespace CorvidFramework::detail::seq {

template <class First, class Second, class Condition, bool KeepMatches>
class MatchFilterWalk : public IteratorWalk<MatchFilterWalk<First, Second, Condition, KeepMatches>,
                                            std::ranges::range_value_t<First&>> {
 public:
  struct Arguments {
    Held<First> first;
    Held<Second> second;
    StoredCallback<Condition> condition;
  };

  explicit MatchFilterWalk(const Arguments& arguments) : _arguments(arguments) {}

  bool Step() {
    if (this->IsFirstStep()) _first.emplace(*_arguments.first);
    while (_first->Advance()) {
      decltype(auto) item = _first->Current();
      if (MatchesSome(item) == KeepMatches) return this->Yield(item);
    }
    return false;
  }

  void ReleaseSources() { _first.reset(); }

 private:
  template <class Item>
  bool MatchesSome(const Item& item) {
    if (_arguments.second.IsNull()) ThrowArgumentNull("second");
    SequenceCursor<Second> second(*_arguments.second);
    while (second.Advance()) {
      if (InvokeCallback(_arguments.condition.get(), item, second.Current())) return true;
    }
    return false;
  }

  Arguments _arguments;
  std::optional<SequenceCursor<First>> _first;
};

}  // namespace CorvidFramework::detail::seq
