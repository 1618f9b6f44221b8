#pragma once
// A date and time of day: 64-bit ticks of 100 ns since 0001-01-01 00:00:00 plus a kind, the
// managed DateTime.
//
// Culture: dates and times are written and read with one fixed culture, invariant-like with
// the short date "yyyy/M/d" and the long time "H:mm:ss". ToString() is the general form
// "yyyy/M/d H:mm:ss" ("2026/12/26 8:05:09"); English day and month names; AM/PM designators.
// Standard formats: d "yyyy/M/d", D "dddd, dd MMMM yyyy", t "H:mm", T "H:mm:ss", f/F (D with
// t/T), g "yyyy/M/d H:mm", G the general form, M "MMMM dd", Y "yyyy MMMM", s (sortable),
// u "yyyy-MM-dd HH:mm:ssZ", U (F after conversion to UTC), o/O (round trip, with the kind),
// R/r RFC 1123 "Sat, 26 Dec 2026 08:05:09 GMT" (no conversion: convert to UTC first, as with
// the managed type). Custom specifiers: yyyy yyy yy y MMMM MMM MM M dddd ddd dd d HH H hh h
// mm m ss s f..fffffff F..FFFFFFF tt t zzz zz z K g, ':' and '/', quoted literals, '\' escapes
// and '%' before a single specifier; any other character is copied.
//
// Local time goes through the C library's time zone (tzset/localtime_r), re-read at every
// conversion, so a test pins the local offset by setting TZ, before the process starts or with
// setenv("TZ", ..., 1) inside it. Use POSIX rule strings such as "UTC-8" (8 hours east of
// Greenwich) or "CET-1CEST,M3.5.0,M10.5.0/3", which need no zone database. Tests pin the clock
// with SetClockOverride.
//
// Arithmetic: AddSeconds(1.5) and the other double adders keep full tick precision (rounded to
// the nearest tick). Comparisons look at the ticks only, never the kind, as the managed ones do.
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/base/timespan.hpp"

namespace alder {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// How Parse treats time zones; values and meanings as the managed flags.
enum class DateTimeStyles : unsigned {
  None = 0,
  AdjustToUniversal = 0x10,  // return UTC (Kind Utc) instead of local time
  AssumeLocal = 0x20,        // text without a zone is local time
  AssumeUniversal = 0x40,    // text without a zone is UTC
  RoundtripKind = 0x80,      // "Z" gives Kind Utc, an offset Kind Local, none Unspecified
};
constexpr DateTimeStyles operator|(DateTimeStyles a, DateTimeStyles b) {
  return static_cast<DateTimeStyles>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasStyle(DateTimeStyles styles, DateTimeStyles flag) {
  return (static_cast<unsigned>(styles) & static_cast<unsigned>(flag)) != 0;
}

class DateTime {
 public:
  static constexpr std::int64_t MaxTicks =
      3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

  static const DateTime MinValue;
  static const DateTime MaxValue;
  static const DateTime UnixEpoch;  // 1970-01-01 00:00:00, Kind Utc

  constexpr DateTime() noexcept = default;
  // These throw ArgumentOutOfRangeException for values that describe no representable time.
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime Now();     // Kind Local
  static DateTime UtcNow();  // Kind Utc
  static DateTime Today();   // Now().Date()

  // Pins UtcNow() (and through it Now() and Today()) to the given source of UTC ticks until
  // cleared. For tests.
  static void SetClockOverride(std::function<std::int64_t()> utcTicks);
  static void ClearClockOverride();

  // Unix time as the managed DateTimeOffset counts it. From* give Kind Utc; To* read a Local
  // time as local and anything else as UTC.
  static DateTime FromUnixTimeMilliseconds(std::int64_t milliseconds);
  static DateTime FromUnixTimeSeconds(std::int64_t seconds);
  std::int64_t ToUnixTimeMilliseconds() const;
  std::int64_t ToUnixTimeSeconds() const;

  static DateTime SpecifyKind(DateTime value, DateTimeKind kind) {
    return DateTime(value._ticks, kind);
  }
  static int DaysInMonth(int year, int month);
  static bool IsLeapYear(int year);
  // The local zone's offset from UTC at this time (at this UTC instant for Kind Utc, at this
  // local time otherwise).
  static TimeSpan GetLocalUtcOffset(DateTime value);

  constexpr std::int64_t Ticks() const noexcept { return _ticks; }
  constexpr DateTimeKind Kind() const noexcept { return _kind; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const {
    return static_cast<int>(_ticks / TimeSpan::TicksPerMillisecond % 1000);
  }
  alder::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;
  DateTime Date() const { return DateTime(_ticks - _ticks % TimeSpan::TicksPerDay, _kind); }
  TimeSpan TimeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }

  // These throw ArgumentOutOfRangeException when the result leaves the representable range.
  DateTime Add(TimeSpan value) const { return AddTicks(value.Ticks()); }
  DateTime AddTicks(std::int64_t value) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  // The day is clamped to the target month's length: Jan 31 + 1 month = Feb 28 (or 29).
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const;
  DateTime Subtract(TimeSpan value) const { return AddTicks(-value.Ticks()); }
  TimeSpan Subtract(DateTime value) const { return TimeSpan(_ticks - value._ticks); }

  // Unspecified counts as local for ToUniversalTime and as UTC for ToLocalTime, as managed.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  std::string ToString() const;
  // Throws FormatException "Input string was not in a correct format." for an unknown standard
  // format or a bad custom one.
  std::string ToString(std::string_view format) const;

  // Parse accepts, with blanks around: ISO 8601 ("2026-12-26", "2026-12-26T08:05:09.1234567Z",
  // with "Z" or an offset such as "+08:00"/"+0800", "T" or a blank before the time), the general
  // form "yyyy/M/d H:mm:ss" (also with '-' between the date parts and an optional AM/PM),
  // "yyyy-MM-dd HH:mm:ss", and RFC 1123 ("Sat, 26 Dec 2026 08:05:09 GMT", the day name optional;
  // GMT, UTC, Z or an offset). A time zone in the text converts the result to local time
  // (Kind Local) unless the styles say otherwise. Parse throws FormatException "String was not
  // recognized as a valid DateTime."; a day name that does not match the date fails too.
  static DateTime Parse(std::string_view text, DateTimeStyles styles = DateTimeStyles::None);
  static bool TryParse(std::string_view text, DateTime& result,
                       DateTimeStyles styles = DateTimeStyles::None);
  // The whole text must match `format` (standard or custom, as for ToString) exactly. Missing
  // date parts default to the current year, month 1 and day 1; no date part at all means today.
  static DateTime ParseExact(std::string_view text, std::string_view format,
                             DateTimeStyles styles = DateTimeStyles::None);
  static bool TryParseExact(std::string_view text, std::string_view format, DateTime& result,
                            DateTimeStyles styles = DateTimeStyles::None);

  DateTime operator+(TimeSpan value) const { return Add(value); }
  DateTime operator-(TimeSpan value) const { return Subtract(value); }
  TimeSpan operator-(DateTime other) const { return Subtract(other); }
  DateTime& operator+=(TimeSpan value) { return *this = Add(value); }
  DateTime& operator-=(TimeSpan value) { return *this = Subtract(value); }
  constexpr bool operator==(const DateTime& other) const noexcept { return _ticks == other._ticks; }
  constexpr std::strong_ordering operator<=>(const DateTime& other) const noexcept {
    return _ticks <=> other._ticks;
  }

 private:
  struct Unchecked {};
  constexpr DateTime(std::int64_t ticks, DateTimeKind kind, Unchecked) noexcept
      : _ticks(ticks), _kind(kind) {}

  std::int64_t _ticks = 0;
  DateTimeKind _kind = DateTimeKind::Unspecified;
};

inline constexpr DateTime DateTime::MinValue{0, DateTimeKind::Unspecified, Unchecked{}};
inline constexpr DateTime DateTime::MaxValue{MaxTicks, DateTimeKind::Unspecified, Unchecked{}};
inline constexpr DateTime DateTime::UnixEpoch{UnixEpochTicks, DateTimeKind::Utc, Unchecked{}};

// Proleptic Gregorian day numbers: days since 0001-01-01 (day 0) for a date, and the date of a
// day number. Nothing is range-checked (the DateTime constructors check): for callers that hold
// a valid date already and want whole days without the ticks, such as a log file's age.
std::int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);

}  // namespace alder

template <>
struct std::hash<alder::DateTime> {
  std::size_t operator()(alder::DateTime d) const noexcept {
    return std::hash<std::int64_t>{}(d.Ticks());
  }
};
