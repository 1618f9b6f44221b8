#pragma once
// The one culture DateTime writes and reads (see datetime.hpp), and the expansion of the
// one-letter standard formats into custom patterns, shared by the formatter and the parser.
#include <optional>
#include <string_view>

namespace alder::detail {

struct DateTimeCulture {
  static constexpr std::string_view AM = "AM";
  static constexpr std::string_view PM = "PM";
  static constexpr std::string_view Era = "A.D.";
  static constexpr char DateSeparator = '/';
  static constexpr char TimeSeparator = ':';
  static constexpr std::string_view DayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                   "Thursday", "Friday", "Saturday"};
  static constexpr std::string_view MonthNames[12] = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
};

// The pattern a one-letter standard format stands for; nothing for an unknown letter. 'U' maps
// to the 'F' pattern (the caller converts to UTC first).
std::optional<std::string_view> StandardDatePattern(char letter);

}  // namespace alder::detail
