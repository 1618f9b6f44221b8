#pragma once
// Weeks, fixed texts and the UTC offset of date-times.
//
//   DateTimeExts::WeekOfYear(alder::DateTime(2023, 1, 8));                 // 2
//   DateTimeExts::GetDateTimeF(alder::DateTime(2026, 12, 26, 8, 5, 9));    // "2026-12-26
//   08:05:09:0000000"
#include <string>

#include "engine/core/base/datetime.hpp"

namespace CorvidFramework {

class DateTimeExts {
 public:
  DateTimeExts() = delete;

  // The Gregorian week number with weeks starting on `week` (Sunday unless given): week 1 is
  // the week that holds 1 January, however few of its days belong to the year.
  static int WeekOfYear(alder::DateTime dateTime);
  static int WeekOfYear(alder::DateTime dateTime, alder::DayOfWeek week);

  // The date-time `relativeday` days later (earlier when negative), as "yyyy-MM-dd HH:mm:ss".
  // A result outside the years 1 to 9999 throws ArgumentOutOfRangeException.
  static std::string GetDateTime(alder::DateTime dateTime, int relativeday);
  // "yyyy-MM-dd HH:mm:ss:fffffff": the seven fraction digits follow a colon, not a point.
  static std::string GetDateTimeF(alder::DateTime dateTime);

  // The offset from UTC that applies to the date-time: the local zone's offset at that moment
  // for a local or unspecified one, zero for a UTC one. Not a span since any epoch.
  static double GetTotalMinutes(alder::DateTime dateTime);
  static double GetTotalHours(alder::DateTime dateTime);
  static double GetTotalDays(alder::DateTime dateTime);
};

}  // namespace CorvidFramework
