#pragma once
// Util::Time: time stamps, totals since 1970, duration texts and calendar arithmetic. "Now" is
// always the current UTC time (alder::DateTime::UtcNow, which tests pin with SetClockOverride).
//
//   Util::Time::MillisecondTimeStamp()                  // Unix milliseconds
//   Util::Time::TimestampToDateTime(1700000000)         // ten digits: seconds since 1970
//   Util::Time::GetTimeText(90 * 10'000'000LL)           // "0:01:30"
//
// Nothing throws except where the date arithmetic leaves the years 1 to 9999 or a calendar
// argument is out of range (alder::ArgumentOutOfRangeException).
#include <cstdint>
#include <string>

#include "engine/core/base/datetime.hpp"

namespace CorvidFramework::Util {

class Time {
 public:
  Time() = delete;

  static constexpr std::int64_t epochTicks = alder::DateTime::UnixEpochTicks;
  static constexpr std::int64_t secDivisor = 10'000'000;
  static constexpr std::int64_t msecDivisor = 10'000;
  static constexpr alder::DateTime epoch = alder::DateTime::UnixEpoch;

  // Since 1970-01-01 UTC, truncated: seconds, milliseconds and ticks (ten per microsecond).
  static std::int64_t SecondTimeStamp();
  static std::int64_t MillisecondTimeStamp();
  static std::int64_t MicrosecondTimeStamp();
  // Since 0001-01-01, truncated.
  static std::int64_t SecondNow();
  static std::int64_t MillisecondNow();
  static std::int64_t MicrosecondNow();
  // The date-time's own ticks whatever its kind: a local time is counted as if it were UTC.
  static std::int64_t GetDateSecondTimeStamp(alder::DateTime dateTime);
  static std::int64_t GetDateMillisecondTimeStamp(alder::DateTime dateTime);
  static std::int64_t GetDateMicrosecondTimeStamp(alder::DateTime dateTime);
  // By the stamp's number of digits: 10 seconds, 13 milliseconds, 17 ticks since 1970 (as
  // MicrosecondTimeStamp gives them), in UTC; any other stamp gives DateTime::MinValue.
  static alder::DateTime TimestampToDateTime(std::int64_t timeStamp);

  // Since 1970-01-01 UTC, rounded to the nearest whole unit, halves to even.
  static std::int64_t GetTotalSeconds();
  static std::int64_t GetTotalMilliseconds();
  // Whole microseconds (not ticks).
  static std::int64_t GetTotalMicroseconds();
  static double GetTotalMinutes();
  static double GetTotalHours();
  static double GetTotalDays();

  // "2 year" (360-day years), "1 month" (30 days), "3 week", "5 day", else "1:01:01",
  // "0:01:30" or "0:00:05"; the unit word stays singular.
  static std::string GetTimeText(std::int64_t ticks);
  // From `lhs` to `rhs` as "HH:mm:ss", hours keeping all their digits past 99.
  static std::string GetTimeDelay(alder::DateTime lhs, alder::DateTime rhs);

  static bool IsLeapYear(int year);
  // 0 for a month number outside 1 to 12.
  static int GetDaysOfMonth(int year, int month);
  // The calendar's answer: a year outside 1 to 9999 or a month outside 1 to 12 throws.
  static int GetMonthLastDate(int year, int month);
  // The week number of 31 December, week 1 holding 1 January and weeks starting on Monday.
  static int GetWeekAmount(int year);
  // Monday to Sunday, and Monday to Friday, of week `numWeek` counted from 1 January.
  static void GetWeekTime(int year, int numWeek, alder::DateTime& dtWeekStart,
                          alder::DateTime& dtWeekeEnd);
  static void GetWeekWorkTime(int year, int numWeek, alder::DateTime& dtWeekStart,
                              alder::DateTime& dtWeekeEnd);

  // 00:00:00 of the next UTC day, Kind Utc.
  static alder::DateTime GetTomorrowMidnightDateTime();
  // The same instant at offset zero; without an offset type in the engine that is the UTC
  // date-time itself.
  static alder::DateTime GetTomorrowMidnightDateTimeOffset();

  // Same year, month and day; time of day and kind ignored.
  static bool MatchDay(alder::DateTime lhs, alder::DateTime rhs);
};

}  // namespace CorvidFramework::Util
