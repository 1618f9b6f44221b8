#pragma once
// The walk of Batch: runs of `size` consecutive items, each handed out as a new array of its
// own, then whatever is left over as a shorter last batch. Every batch reserves `size` slots,
// the last one too, and is never touched again once it is handed out.
//
// A size below 1 fails only when the first item is to be stored, as storing into an array of
// that length would: IndexOutOfRangeException for 0, OverflowException for a negative size.
#include <cstddef>
#include <optional>
#include <ranges>
#include <utility>
#include <vector>

#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceAccess.hpp"

namespace CorvidFramework::detail::seq {

template <class Source>
class BatchWalk
    : public IteratorWalk<BatchWalk<Source>, std::vector<std::ranges::range_value_t<Source&>>> {
  using Batch = std::vector<std::ranges::range_value_t<Source&>>;

 public:
  struct Arguments {
    Held<Source> source;
    int size;
  };

  explicit BatchWalk(const Arguments& arguments) : _arguments(arguments) {}

  bool Step() {
    if (this->IsFirstStep()) {
      if (_arguments.source.IsNull()) ThrowNullReference();
      _source.emplace(*_arguments.source);
    }
    if (!_source) return false;  // the short last batch was the last step
    Batch bucket;
    while (_source->Advance()) {
      if (bucket.capacity() == 0) NewBucket(bucket);
      bucket.emplace_back(_source->Current());
      if (bucket.size() == static_cast<std::size_t>(_arguments.size))
        return this->Yield(std::move(bucket));
    }
    _source.reset();
    if (bucket.empty()) return false;
    return this->Yield(std::move(bucket));
  }

  void ReleaseSources() { _source.reset(); }

 private:
  void NewBucket(Batch& bucket) const {
    if (_arguments.size == 0) ThrowEmptyBatchArray();
    if (_arguments.size < 0) ThrowNegativeBatchArray();
    bucket.reserve(static_cast<std::size_t>(_arguments.size));
  }

  Arguments _arguments;
  std::optional<SequenceCursor<Source>> _source;
};

}  // namespace CorvidFramework::detail::seq
