#pragma once
// The walk of Concat on a receiver: the receiver's items, then the elements of an array read by
// index, one per step. The receiver's enumeration is let go as soon as it runs out; a null
// array is found only then, after the receiver's items have been yielded.
#include <cstddef>
#include <optional>
#include <ranges>

#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceAccess.hpp"

namespace CorvidFramework::detail::seq {

template <class Source, class Values>
class ConcatWalk
    : public IteratorWalk<ConcatWalk<Source, Values>, std::ranges::range_value_t<Source&>> {
 public:
  struct Arguments {
    Held<Source> source;
    Held<Values> values;
  };

  explicit ConcatWalk(const Arguments& arguments) : _arguments(arguments) {}

  bool Step() {
    if (this->IsFirstStep()) {
      if (_arguments.source.IsNull()) ThrowNullReference();
      _source.emplace(*_arguments.source);
    }
    if (_source) {
      if (_source->Advance()) return this->Yield(_source->Current());
      _source.reset();
    }
    if (_arguments.values.IsNull()) ThrowNullReference();
    Values& values = *_arguments.values;
    if (_next >= static_cast<std::size_t>(std::ranges::size(values))) return false;
    return this->Yield(std::ranges::begin(values)[_next++]);
  }

  void ReleaseSources() { _source.reset(); }

 private:
  Arguments _arguments;
  std::optional<SequenceCursor<Source>> _source;
  std::size_t _next = 0;
};

}  // namespace CorvidFramework::detail::seq
