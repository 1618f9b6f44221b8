#pragma once
// An integer 2-vector: grid cells, pixel sizes.
#include <cstddef>
#include <functional>

namespace alder {

struct Vector2Int {
  int x = 0;
  int y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

  friend constexpr bool operator==(Vector2Int, Vector2Int) = default;
  friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) {
    return {a.x + b.x, a.y + b.y};
  }
  friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) {
    return {a.x - b.x, a.y - b.y};
  }
  // Row-major order (y, then x): the order grid walks use.
  friend constexpr bool operator<(Vector2Int a, Vector2Int b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  }
};

}  // namespace alder

template <>
struct std::hash<alder::Vector2Int> {
  std::size_t operator()(alder::Vector2Int v) const noexcept {
    return std::hash<long long>()((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned>(v.y));
  }
};
