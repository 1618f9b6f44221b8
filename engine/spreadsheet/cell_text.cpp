#include "engine/spreadsheet/cell_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace alder::detail {

std::string NumberText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string NumberText(std::string_view stored) {
  // strtod, not from_chars: the stored form may carry a leading "+" or upper-case exponent.
  const std::string text(stored);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) return text;
  return NumberText(value);
}

std::optional<int> ColumnOfReference(std::string_view reference) {
  // Columns run to "XFD" (16384); more letters than that is not a reference.
  long column = 0;
  std::size_t i = 0;
  while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z') {
    column = column * 26 + (reference[i] - 'A' + 1);
    if (column > 16384) return std::nullopt;
    ++i;
  }
  if (i == 0 || i == reference.size()) return std::nullopt;
  for (std::size_t j = i; j < reference.size(); ++j)
    if (reference[j] < '0' || reference[j] > '9') return std::nullopt;
  return static_cast<int>(column - 1);
}

}  // namespace alder::detail
