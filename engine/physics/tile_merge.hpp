#pragma once
// The library's own: a tilemap's occupied cells as few rectangles. Each row's runs of adjacent
// cells become strips; a strip with the same columns as one ending on the row below extends it
// upward. Exact cover, no overlaps, the same result for the same tiles.
#include <vector>

namespace alder {
class Tilemap;
}

namespace alder::detail {

struct CellRect {
  int x0, y0, x1, y1;  // cells [x0, x1) x [y0, y1)
};

void MergeTiles(const Tilemap& map, std::vector<CellRect>& out);

}  // namespace alder::detail
