#pragma once
// The walk of Inverse. A source with positions (random access and a size) is read in place,
// from count - 1 down, one element per step, the count taken once at the first step. Any other
// source is read whole into a buffer at the first step and handed out from its back.
#include <cstddef>
#include <cstdint>
#include <ranges>
#include <utility>
#include <vector>

#include "framework/Runtime/Common/CollectionErrors.hpp"
#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceAccess.hpp"

namespace CorvidFramework::detail::seq {

template <class R>
concept PositionalSequence = std::ranges::random_access_range<R&> && std::ranges::sized_range<R&>;

template <class Source>
class InverseWalk : public IteratorWalk<InverseWalk<Source>, std::ranges::range_value_t<Source&>> {
  using Item = std::ranges::range_value_t<Source&>;

 public:
  struct Arguments {
    Held<Source> source;
  };

  explicit InverseWalk(const Arguments& arguments) : _arguments(arguments) {}

  bool Step() {
    if (this->IsFirstStep()) Open();
    if (_position < 0) return false;
    const auto at = static_cast<std::size_t>(_position--);
    if constexpr (PositionalSequence<Source>)
      return this->Yield(std::ranges::begin(*_arguments.source)[at]);
    else
      return this->Yield(std::move(_buffer[at]));
  }

  void ReleaseSources() { _buffer.clear(); }

 private:
  void Open() {
    // Reversing a null sequence is the reversing operator's argument error.
    if (_arguments.source.IsNull()) ThrowArgumentNull("source");
    if constexpr (PositionalSequence<Source>) {
      _position = static_cast<std::int64_t>(std::ranges::size(*_arguments.source)) - 1;
    } else {
      for (auto&& item : *_arguments.source)
        _buffer.emplace_back(std::forward<decltype(item)>(item));
      _position = static_cast<std::int64_t>(_buffer.size()) - 1;
    }
  }

  Arguments _arguments;
  std::vector<Item> _buffer;
  std::int64_t _position = -1;
};

}  // namespace CorvidFramework::detail::seq
