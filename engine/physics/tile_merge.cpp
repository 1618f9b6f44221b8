#include "engine/physics/tile_merge.hpp"

#include "engine/render/tilemap.hpp"

namespace alder::detail {
namespace {

class Merger {
 public:
  explicit Merger(std::vector<CellRect>& out) : _out(out) {}

  // Runs arrive row by row from the bottom, left to right within a row.
  void Run(int y, int x0, int x1) {
    if (y != _row) {
      // Only rectangles reaching the row just below can grow into this one.
      _below.swap(_current);
      if (y != _row + 1) _below.clear();
      _current.clear();
      _row = y;
      _scan = 0;
    }
    while (_scan < _below.size() && _out[_below[_scan]].x0 < x0) ++_scan;
    if (_scan < _below.size()) {
      CellRect& r = _out[_below[_scan]];
      if (r.x0 == x0 && r.x1 == x1) {
        r.y1 = y + 1;
        _current.push_back(_below[_scan++]);
        return;
      }
    }
    _current.push_back(_out.size());
    _out.push_back({x0, y, x1, y + 1});
  }

 private:
  std::vector<CellRect>& _out;
  std::vector<std::size_t> _below, _current;  // indices into _out, by column
  std::size_t _scan = 0;
  int _row = 0;
};

}  // namespace

void MergeTiles(const Tilemap& map, std::vector<CellRect>& out) {
  out.clear();
  Merger merger(out);
  bool open = false;
  int y = 0, x0 = 0, x1 = 0;
  // Cells come in row-major order (y, then x).
  map.ForEachTile([&](Vector2Int cell, const Sprite&) {
    if (open && cell.y == y && cell.x == x1) {
      ++x1;
      return;
    }
    if (open) merger.Run(y, x0, x1);
    open = true;
    y = cell.y;
    x0 = cell.x;
    x1 = cell.x + 1;
  });
  if (open) merger.Run(y, x0, x1);
}

}  // namespace alder::detail
