#pragma once
// The walk of the three-way Zip: `selector` over the first items of the three sources, then the
// second items, and so on until one runs out. The sources are opened in order and let go in
// the reverse order (third, second, source), also when a step fails. A source advanced before
// the one that ran out has read one item that is dropped.
#include <optional>
#include <ranges>
#include <type_traits>

#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceAccess.hpp"

namespace CorvidFramework::detail::seq {

template <class S1, class S2, class S3, class Selector>
using ZipResult = std::remove_cvref_t<
    std::invoke_result_t<Selector&, std::ranges::range_reference_t<S1&>,
                         std::ranges::range_reference_t<S2&>, std::ranges::range_reference_t<S3&>>>;

template <class S1, class S2, class S3, class Selector>
class ZipWalk
    : public IteratorWalk<ZipWalk<S1, S2, S3, Selector>, ZipResult<S1, S2, S3, Selector>> {
 public:
  struct Arguments {
    Held<S1> source;
    Held<S2> second;
    Held<S3> third;
    StoredCallback<Selector> selector;
  };

  explicit ZipWalk(const Arguments& arguments) : _arguments(arguments) {}

  bool Step() {
    if (this->IsFirstStep()) {
      Open(_source, _arguments.source);
      Open(_second, _arguments.second);
      Open(_third, _arguments.third);
    }
    if (!_source->Advance() || !_second->Advance() || !_third->Advance()) return false;
    return this->Yield(InvokeCallback(_arguments.selector.get(), _source->Current(),
                                      _second->Current(), _third->Current()));
  }

  void ReleaseSources() {
    _third.reset();
    _second.reset();
    _source.reset();
  }

 private:
  template <class R>
  static void Open(std::optional<SequenceCursor<R>>& cursor, const Held<R>& sequence) {
    if (sequence.IsNull()) ThrowNullReference();
    cursor.emplace(*sequence);
  }

  Arguments _arguments;
  std::optional<SequenceCursor<S1>> _source;
  std::optional<SequenceCursor<S2>> _second;
  std::optional<SequenceCursor<S3>> _third;
};

}  // namespace CorvidFramework::detail::seq
