#pragma once
// Which colliders a filtered query keeps. A default filter keeps every collider except
// triggers; NoFilter() keeps everything.
#include <cstdint>

namespace alder {

struct ContactFilter2D {
  bool useTriggers = false;
  bool useLayerMask = false;
  int layerMask = -1;

  static ContactFilter2D NoFilter() { return {true, false, -1}; }
  void SetLayerMask(int mask) {
    layerMask = mask;
    useLayerMask = true;
  }
  void ClearLayerMask() { useLayerMask = false; }
  bool IsFilteringLayerMask(int layer) const {
    return useLayerMask && ((static_cast<std::uint32_t>(layerMask) >> layer) & 1u) == 0;
  }
};

}  // namespace alder
