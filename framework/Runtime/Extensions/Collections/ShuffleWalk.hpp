#pragma once
// The walk of Shuffle: every enumeration reads the whole source into a buffer, draws one key
// per item in source order and yields the items by ascending key (equal keys in source order),
// so each enumeration of the same result gives a new order.
//
// A generator is either a standard uniform random bit generator or any object with a
// `double NextDouble()` in [0, 1).
#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <ranges>
#include <utility>
#include <vector>

#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceAccess.hpp"

namespace CorvidFramework::detail::seq {

template <class G>
concept UnitDoubleGenerator = requires(G& generator) {
  { generator.NextDouble() } -> std::convertible_to<double>;
};

template <class G>
concept RandomGenerator = UnitDoubleGenerator<G> || std::uniform_random_bit_generator<G>;

// The next double of a generator, uniform in [0, 1).
template <RandomGenerator G>
double NextUnitDouble(G& generator) {
  if constexpr (UnitDoubleGenerator<G>) {
    return static_cast<double>(generator.NextDouble());
  } else if constexpr (G::max() - G::min() == std::numeric_limits<std::uint64_t>::max()) {
    return static_cast<double>((generator() - G::min()) >> 11) * 0x1.0p-53;
  } else {
    // generate_canonical may round up to 1 for some generators; keep the open end open.
    const double value =
        std::generate_canonical<double, std::numeric_limits<double>::digits>(generator);
    return value < 1.0 ? value : std::nextafter(1.0, 0.0);
  }
}

template <class Source, class G>
class ShuffleWalk
    : public IteratorWalk<ShuffleWalk<Source, G>, std::ranges::range_value_t<Source&>> {
  using Item = std::ranges::range_value_t<Source&>;

 public:
  struct Arguments {
    Held<Source> source;
    G* generator;             // the caller's, or null
    std::mt19937_64* shared;  // drawn from when `generator` is null
  };

  explicit ShuffleWalk(const Arguments& arguments) : _arguments(arguments) {}

  bool Step() {
    if (this->IsFirstStep()) Buffer();
    if (_next == _order.size()) return false;
    return this->Yield(std::move(_buffer[_order[_next++].second]));
  }

  void ReleaseSources() {
    _buffer.clear();
    _order.clear();
  }

 private:
  void Buffer() {
    for (auto&& item : *_arguments.source) _buffer.emplace_back(std::forward<decltype(item)>(item));
    _order.reserve(_buffer.size());
    for (std::size_t i = 0; i < _buffer.size(); ++i) {
      const double key = _arguments.generator != nullptr ? NextUnitDouble(*_arguments.generator)
                                                         : NextUnitDouble(*_arguments.shared);
      _order.emplace_back(key, i);
    }
    std::stable_sort(_order.begin(), _order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  Arguments _arguments;
  std::vector<Item> _buffer;
  std::vector<std::pair<double, std::size_t>> _order;
  std::size_t _next = 0;
};

}  // namespace CorvidFramework::detail::seq
