/*
 * Week numbers come from plain arithmetic on the day of the year and the weekday, without a
 * calendar lookup. The text methods use fixed patterns, and the three totals express one UTC
 * offset in different units.
 */
#include "framework/Runtime/Extensions/DateTime/DateTimeExts.hpp"

namespace CorvidFramework {

namespace {

alder::TimeSpan OffsetFromUtc(alder::DateTime dateTime) {
  if (dateTime.Kind() == alder::DateTimeKind::Utc) return alder::TimeSpan::Zero;
  return alder::DateTime::GetLocalUtcOffset(dateTime);
}

}  // namespace

int DateTimeExts::WeekOfYear(alder::DateTime dateTime) {
  return WeekOfYear(dateTime, alder::DayOfWeek::Sunday);
}

int DateTimeExts::WeekOfYear(alder::DateTime dateTime, alder::DayOfWeek week) {
  const int dayOfYear = dateTime.DayOfYear() - 1;
  const int weekday = static_cast<int>(dateTime.DayOfWeek());
  // Steps back from this date's weekday to that of 1 January; adding 7 before the last remainder
  // keeps a negative difference in 0 to 6.
  const int firstDayOfYear = ((weekday - dayOfYear % 7) % 7 + 7) % 7;
  // Days of week 1 that lie before 1 January.
  const int leadingDays = ((firstDayOfYear - static_cast<int>(week)) % 7 + 7) % 7;
  // Monday 2 January 2023 with weeks from Monday: dayOfYear is 1 and 1 January is a Sunday, so
  // leadingDays is 6 and (1 + 6) / 7 + 1 gives week 2.
  return (dayOfYear + leadingDays) / 7 + 1;
}

std::string DateTimeExts::GetDateTime(alder::DateTime dateTime, int relativeday) {
  return dateTime.AddDays(relativeday).ToString("yyyy-MM-dd HH:mm:ss");
}

std::string DateTimeExts::GetDateTimeF(alder::DateTime dateTime) {
  return dateTime.ToString("yyyy-MM-dd HH:mm:ss:fffffff");
}

double DateTimeExts::GetTotalMinutes(alder::DateTime dateTime) {
  return OffsetFromUtc(dateTime).TotalMinutes();
}

double DateTimeExts::GetTotalHours(alder::DateTime dateTime) {
  return OffsetFromUtc(dateTime).TotalHours();
}

double DateTimeExts::GetTotalDays(alder::DateTime dateTime) {
  return OffsetFromUtc(dateTime).TotalDays();
}

}  // namespace CorvidFramework
