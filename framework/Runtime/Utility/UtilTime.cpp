/*
 * Turns 100-nanosecond tick counts into stamps, totals, duration texts and calendar dates. For the
 * current time, stamps and totals both start from TicksSinceEpoch; stamps cut the count off by
 * integer division while totals round it in RoundedQuotient, so a total can be one higher than the
 * stamp of the same instant. The week functions shift a day found by WeekReferenceDay. No state is
 * kept between calls, so their order does not matter.
 */
#include "framework/Runtime/Utility/UtilTime.hpp"

#include "engine/core/base/format.hpp"
#include "engine/core/base/timespan.hpp"

namespace CorvidFramework::Util {

namespace {

using alder::DateTime;
using alder::TimeSpan;

std::int64_t NowTicks() { return DateTime::UtcNow().Ticks(); }

std::int64_t TicksSinceEpoch() { return NowTicks() - Time::epochTicks; }

// ticks / divisor rounded to the nearest whole number, halves to the even one, exactly (a
// double would lose the last ticks of today's counts).
std::int64_t RoundedQuotient(std::int64_t ticks, std::int64_t divisor) {
  std::int64_t quotient = ticks / divisor;
  std::int64_t remainder = ticks % divisor;
  // Division truncates toward zero, so a negative count leaves a negative remainder. Moving to the
  // floor keeps the remainder between 0 and divisor - 1, and one comparison then serves both
  // signs: -25 / 10 goes from -2 remainder -5 to -3 remainder 5.
  if (remainder < 0) {
    --quotient;
    remainder += divisor;
  }
  // Doubling the remainder finds an exact half without fractions: 25 / 10 stays at the even 2, 35
  // / 10 moves from 3 to 4, and -25 / 10 moves from -3 back to -2.
  const std::int64_t twice = 2 * remainder;
  if (twice > divisor || (twice == divisor && quotient % 2 != 0)) ++quotient;
  return quotient;
}

// Zero and negative values count as no digits, which sends such stamps to the default case of
// TimestampToDateTime.
int DecimalDigits(std::int64_t value) {
  int digits = 0;
  for (; value > 0; value /= 10) ++digits;
  return digits;
}

std::string TwoDigitsAtLeast(std::int64_t value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

// Keeps the weekday of 1 January, so callers still have to shift to the Monday they want; week 3
// gives 15 January. The product is taken in 64 bits because seven times a large week number would
// overflow an int.
DateTime WeekReferenceDay(int year, int numWeek) {
  return DateTime(year, 1, 1)
      .AddDays(static_cast<double>(7 * static_cast<std::int64_t>(numWeek) - 7));
}

}  // namespace

std::int64_t Time::SecondTimeStamp() { return TicksSinceEpoch() / secDivisor; }
std::int64_t Time::MillisecondTimeStamp() { return TicksSinceEpoch() / msecDivisor; }
std::int64_t Time::MicrosecondTimeStamp() { return TicksSinceEpoch(); }

std::int64_t Time::SecondNow() { return NowTicks() / secDivisor; }
std::int64_t Time::MillisecondNow() { return NowTicks() / msecDivisor; }
std::int64_t Time::MicrosecondNow() { return NowTicks(); }

// Dates before 1970 give negative counts, and the division truncates toward zero: half a second
// before the epoch gives 0, not -1.
std::int64_t Time::GetDateSecondTimeStamp(DateTime dateTime) {
  return (dateTime.Ticks() - epochTicks) / secDivisor;
}
std::int64_t Time::GetDateMillisecondTimeStamp(DateTime dateTime) {
  return (dateTime.Ticks() - epochTicks) / msecDivisor;
}
std::int64_t Time::GetDateMicrosecondTimeStamp(DateTime dateTime) {
  return dateTime.Ticks() - epochTicks;
}

DateTime Time::TimestampToDateTime(std::int64_t timeStamp) {
  // Digits are counted exactly: a logarithm of the stamp as a double puts 9999999999999999
  // among the seventeen-digit stamps.
  switch (DecimalDigits(timeStamp)) {
    // Ten digits times 10,000,000 and thirteen digits times 10,000 both stay below 10^17, so
    // neither product can overflow 64 bits.
    case 10:
      return epoch.AddTicks(timeStamp * secDivisor);
    case 13:
      return epoch.AddTicks(timeStamp * msecDivisor);
    case 17:
      return epoch.AddTicks(timeStamp);
    default:
      return DateTime::MinValue;
  }
}

std::int64_t Time::GetTotalSeconds() {
  return RoundedQuotient(TicksSinceEpoch(), TimeSpan::TicksPerSecond);
}
std::int64_t Time::GetTotalMilliseconds() {
  return RoundedQuotient(TicksSinceEpoch(), TimeSpan::TicksPerMillisecond);
}
std::int64_t Time::GetTotalMicroseconds() { return RoundedQuotient(TicksSinceEpoch(), 10); }
double Time::GetTotalMinutes() {
  return static_cast<double>(RoundedQuotient(TicksSinceEpoch(), TimeSpan::TicksPerMinute));
}
double Time::GetTotalHours() {
  return static_cast<double>(RoundedQuotient(TicksSinceEpoch(), TimeSpan::TicksPerHour));
}
double Time::GetTotalDays() {
  return static_cast<double>(RoundedQuotient(TicksSinceEpoch(), TimeSpan::TicksPerDay));
}

// Units are tried from the largest down and the remainder is dropped: 13 days read "1 week", 45
// days "1 month".
std::string Time::GetTimeText(std::int64_t ticks) {
  constexpr std::int64_t kYear = 360 * TimeSpan::TicksPerDay;
  constexpr std::int64_t kMonth = 30 * TimeSpan::TicksPerDay;
  constexpr std::int64_t kWeek = 7 * TimeSpan::TicksPerDay;
  if (ticks >= kYear) return alder::Format("{0:#} year", ticks / kYear);
  if (ticks >= kMonth) return alder::Format("{0:#} month", ticks / kMonth);
  if (ticks >= kWeek) return alder::Format("{0:#} week", ticks / kWeek);
  if (ticks >= TimeSpan::TicksPerDay)
    return alder::Format("{0:#} day", ticks / TimeSpan::TicksPerDay);

  // These are running totals, so each one has the larger unit subtracted when printed: 3661
  // seconds give 1, 61 and 3661, which print as "1:01:01".
  const std::int64_t hours = ticks / TimeSpan::TicksPerHour;
  const std::int64_t minutes = ticks / TimeSpan::TicksPerMinute;
  const std::int64_t seconds = ticks / TimeSpan::TicksPerSecond;
  if (hours >= 1)
    return alder::Format("{0:0}:{1:00}:{2:00}", hours, minutes - 60 * hours,
                         seconds - 60 * minutes);
  if (minutes >= 1) return alder::Format("0:{0:00}:{1:00}", minutes, seconds - 60 * minutes);
  return alder::Format("0:00:{0:00}", seconds);
}

std::string Time::GetTimeDelay(DateTime lhs, DateTime rhs) {
  // Both lie within the years 1 to 9999, so the difference fits.
  const std::int64_t span = rhs.Ticks() - lhs.Ticks();
  const std::int64_t hours = span / TimeSpan::TicksPerHour;
  // Hours are not split into days: 90,061 seconds give 25 hours and 61 seconds left over, so
  // "25:01:01".
  const std::int64_t secondsInHour = span / TimeSpan::TicksPerSecond - hours * 3600;
  return TwoDigitsAtLeast(hours) + ":" + TwoDigitsAtLeast(secondsInHour / 60) + ":" +
         TwoDigitsAtLeast(secondsInHour % 60);
}

bool Time::IsLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int Time::GetDaysOfMonth(int year, int month) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    default:
      return 0;
  }
}

int Time::GetMonthLastDate(int year, int month) {
  // The calendar rejects a bad year whatever the month, not only for February.
  static_cast<void>(DateTime::IsLeapYear(year));
  return DateTime::DaysInMonth(year, month);
}

int Time::GetWeekAmount(int year) {
  const DateTime lastDay(year, 12, 31);
  // Sunday is 0 in the enumeration, so adding 6 modulo 7 makes Monday 0 and Sunday 6. 2024 starts
  // on a Monday and gives (365 + 0) / 7 + 1 = 53; 2012, a leap year starting on a Sunday, gives
  // (365 + 6) / 7 + 1 = 54.
  const int daysAfterMonday = (static_cast<int>(DateTime(year, 1, 1).DayOfWeek()) + 6) % 7;
  return (lastDay.DayOfYear() - 1 + daysAfterMonday) / 7 + 1;
}

void Time::GetWeekTime(int year, int numWeek, DateTime& dtWeekStart, DateTime& dtWeekeEnd) {
  const DateTime reference = WeekReferenceDay(year, numWeek);
  // For 2025 week 1 the reference is Wednesday 1 January, weekday 3, so the bounds are 2 days back
  // and 4 days on: 30 December 2024 to 5 January 2025.
  const int weekday = static_cast<int>(reference.DayOfWeek());
  dtWeekStart = reference.AddDays(1 - weekday);
  dtWeekeEnd = reference.AddDays(7 - weekday);
}

void Time::GetWeekWorkTime(int year, int numWeek, DateTime& dtWeekStart, DateTime& dtWeekeEnd) {
  const DateTime reference = WeekReferenceDay(year, numWeek);
  const int weekday = static_cast<int>(reference.DayOfWeek());
  dtWeekStart = reference.AddDays(1 - weekday);
  dtWeekeEnd = reference.AddDays(5 - weekday);
}

DateTime Time::GetTomorrowMidnightDateTime() {
  return DateTime::SpecifyKind(DateTime::UtcNow().Date().AddDays(1), alder::DateTimeKind::Utc);
}

DateTime Time::GetTomorrowMidnightDateTimeOffset() { return GetTomorrowMidnightDateTime(); }

bool Time::MatchDay(DateTime lhs, DateTime rhs) { return lhs.Date() == rhs.Date(); }

}  // namespace CorvidFramework::Util
