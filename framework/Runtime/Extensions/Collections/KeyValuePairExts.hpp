#pragma once
// A pair with its key and value swapped.
#include <utility>

namespace CorvidFramework {

class KeyValuePairExts {
 public:
  KeyValuePairExts() = delete;

  template <class K, class V>
  static std::pair<V, K> Reverse(const std::pair<K, V>& pair) {
    return {pair.second, pair.first};
  }
};

}  // namespace CorvidFramework
