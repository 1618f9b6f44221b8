#pragma once
// Cell values as the reader hands them out.
#include <optional>
#include <string>
#include <string_view>

namespace alder::detail {

// The shortest decimal text that reads back as the same double: 1 -> "1", 0.1 -> "0.1".
std::string NumberText(double value);
// The text of a stored number ("1.0E+2" -> "100"); the text unchanged when it is not a number.
std::string NumberText(std::string_view stored);
// "A1" -> column 0, "AB12" -> column 27; nullopt for anything that is not a cell reference.
std::optional<int> ColumnOfReference(std::string_view reference);

}  // namespace alder::detail
