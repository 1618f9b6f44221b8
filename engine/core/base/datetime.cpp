/*
 * Builds, shifts and converts dates held as one count of 100 ns ticks plus a kind. Calendar parts
 * become a day number through DaysFromCivil and come back through CivilFromDays, with the time of
 * day carried as the remainder below one day. Constructors check their input, and later arithmetic
 * makes its own check and then skips the constructor's. Conversions between UTC and local time ask
 * the C library for the zone offset, while the current time passes through a shared, replaceable
 * clock source, so Now and Today follow whatever UtcNow reports.
 */
#include "engine/core/base/datetime.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/test_reset.hpp"

namespace alder {

// After Howard Hinnant's civil-calendar algorithms, counted from 0001-01-01 instead of 1970.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, so the leap day falls at the very end of a year and needs no
  // special case. For 0001-01-01 this gives y = 0, doy = 306 and doe = 306, and the final -306
  // makes that day 0.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 306;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  // Undoes DaysFromCivil. Integer division rounds toward zero, so the steps rely on z not being
  // negative, which holds for day numbers taken from a DateTime.
  const std::int64_t z = days + 306;
  const std::int64_t era = z / 146097;
  const int doe = static_cast<int>(z - era * 146097);
  // Takes the leap days out before dividing by 365. On the last day of an era, doe = 146096, plain
  // division would give year 400; the corrected 145999 / 365 gives 399.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(yoe + era * 400) + (month <= 2 ? 1 : 0);
}

namespace {

constexpr const char* kBadDate =
    "Year, Month, and Day parameters describe an un-representable DateTime.";
constexpr const char* kBadTime =
    "Hour, Minute, and Second parameters describe an un-representable DateTime.";
constexpr const char* kBadAdd =
    "The added or subtracted value results in an un-representable DateTime.";

std::int64_t DateTicks(int year, int month, int day) {
  // The month is tested before DaysInMonth runs, since that call throws a different error for a
  // bad month. 2023-02-29 fails here because 29 is more than 28.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DateTime::DaysInMonth(year, month))
    throw ArgumentOutOfRangeException("", kBadDate);
  return DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay;
}

std::int64_t TimeTicks(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    throw ArgumentOutOfRangeException("", kBadTime);
  return hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
         second * TimeSpan::TicksPerSecond;
}

std::int64_t MillisecondTicks(int millisecond) {
  if (millisecond < 0 || millisecond > 999)
    throw ArgumentOutOfRangeException("millisecond",
                                      "Valid values are between 0 and 999, inclusive.");
  return millisecond * TimeSpan::TicksPerMillisecond;
}

struct ClockOverride {
  // The mutex guards source; active lets UtcNow skip the lock when no override is set.
  std::mutex mutex;
  std::function<std::int64_t()> source;
  std::atomic<bool> active{false};
};

ClockOverride& Clock() {
  // A function-local static is built on first use, so calls made during static initialization find
  // it ready.
  static ClockOverride clock;
  return clock;
}

std::int64_t SystemUtcTicks() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return DateTime::UnixEpochTicks +
         std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // Rounds toward negative infinity, where plain division rounds toward zero: -1 / 10000000 is 0
  // with remainder -1, so one is taken off and the result is -1. b must not be zero.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The local zone's offset at a UTC instant, from the C library (TZ re-read each time).
std::int64_t OffsetTicksAtUtc(std::int64_t utcTicks) {
  // Floored, so an instant with a fraction before 1970 stays in its own second.
  const std::time_t seconds = static_cast<std::time_t>(
      FloorDiv(utcTicks - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond));
  // localtime_r is not required to look at TZ by itself, so a changed TZ would otherwise go
  // unnoticed.
  tzset();
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  return static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// The UTC instant of a local time. Around a change of offset, a local time that occurs twice,
// or that the change skips, reads as standard time (the smaller offset), as the managed
// conversion does.
std::int64_t UtcTicksOfLocal(std::int64_t localTicks) {
  // The true UTC instant is not known yet, so the offset is sampled a day to each side, a margin
  // wider than real zone offsets.
  const std::int64_t before = OffsetTicksAtUtc(localTicks - TimeSpan::TicksPerDay);
  const std::int64_t after = OffsetTicksAtUtc(localTicks + TimeSpan::TicksPerDay);
  if (before == after) return localTicks - before;
  // Each offset is tried and kept if the zone really uses it at the resulting instant. With
  // offsets +1 and +2, a skipped 02:30 fits neither and a repeated 02:30 fits both; either way the
  // smaller one gives 01:30 UTC.
  const bool beforeFits = OffsetTicksAtUtc(localTicks - before) == before;
  const bool afterFits = OffsetTicksAtUtc(localTicks - after) == after;
  if (beforeFits != afterFits) return localTicks - (beforeFits ? before : after);
  return localTicks - std::min(before, after);
}

// MinValue read as local time at +08:00 would come to minus eight hours, which the constructor
// refuses. It becomes tick 0 with the new kind instead, so a clamped value does not convert back
// to where it started.
DateTime Shifted(std::int64_t ticks, DateTimeKind kind) {
  // Conversions near the ends of the range clamp rather than throw, as the managed ones do.
  if (ticks < 0) ticks = 0;
  if (ticks > DateTime::MaxTicks) ticks = DateTime::MaxTicks;
  return DateTime(ticks, kind);
}

DateTime AddScaled(const DateTime& value, double amount, std::int64_t ticksPerUnit) {
  const double ticks = std::round(amount * static_cast<double>(ticksPerUnit));
  // Written as a negated <= so that NaN, which fails every ordered comparison, throws as well. It
  // also keeps infinities and huge values away from the integer cast, whose result would be
  // undefined. MaxTicks rounds up by one as a double, so the exact limit is left to AddTicks.
  if (!(std::fabs(ticks) <= static_cast<double>(DateTime::MaxTicks)))
    throw ArgumentOutOfRangeException("value", kBadAdd);
  return value.AddTicks(static_cast<std::int64_t>(ticks));
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
  if (ticks < 0 || ticks > MaxTicks)
    throw ArgumentOutOfRangeException(
        "ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : _ticks(DateTicks(year, month, day)), _kind(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   DateTimeKind kind)
    : _ticks(DateTicks(year, month, day) + TimeTicks(hour, minute, second)), _kind(kind) {}

// The operands of + have no fixed order of evaluation, so when several parts are out of range,
// which exception is thrown is not defined.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : _ticks(DateTicks(year, month, day) + TimeTicks(hour, minute, second) +
             MillisecondTicks(millisecond)),
      _kind(kind) {}

DateTime DateTime::UtcNow() {
  ClockOverride& clock = Clock();
  if (clock.active.load(std::memory_order_acquire)) {
    std::function<std::int64_t()> source;
    {
      // The source is copied under the lock and called after it is released, so a source that
      // itself calls SetClockOverride does not deadlock.
      std::lock_guard lock(clock.mutex);
      source = clock.source;
    }
    // The override may have been cleared between the flag test and the lock; calling an empty
    // function would throw, so the system clock takes over.
    if (source) return DateTime(source(), DateTimeKind::Utc);
  }
  return DateTime(SystemUtcTicks(), DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::Today() { return Now().Date(); }

void DateTime::SetClockOverride(std::function<std::int64_t()> utcTicks) {
  ClockOverride& clock = Clock();
  std::lock_guard lock(clock.mutex);
  clock.source = std::move(utcTicks);
  // Set after source, and an empty function turns the flag off, which is how ClearClockOverride
  // works.
  clock.active.store(static_cast<bool>(clock.source), std::memory_order_release);
}

void DateTime::ClearClockOverride() { SetClockOverride(nullptr); }
ALDER_REGISTER_RESET(reset_order::kSettings, &DateTime::ClearClockOverride);

DateTime DateTime::FromUnixTimeMilliseconds(std::int64_t milliseconds) {
  constexpr std::int64_t kMin = -UnixEpochTicks / TimeSpan::TicksPerMillisecond;
  constexpr std::int64_t kMax = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
  // Tested before the multiplication below, which could otherwise overflow. The limits come to
  // -62135596800000 and 253402300799999.
  if (milliseconds < kMin || milliseconds > kMax)
    throw ArgumentOutOfRangeException("milliseconds", "Valid values are between " +
                                                          std::to_string(kMin) + " and " +
                                                          std::to_string(kMax) + ", inclusive.");
  return DateTime(UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeSeconds(std::int64_t seconds) {
  constexpr std::int64_t kMin = -UnixEpochTicks / TimeSpan::TicksPerSecond;
  constexpr std::int64_t kMax = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
  if (seconds < kMin || seconds > kMax)
    throw ArgumentOutOfRangeException("seconds", "Valid values are between " +
                                                     std::to_string(kMin) + " and " +
                                                     std::to_string(kMax) + ", inclusive.");
  return DateTime(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, DateTimeKind::Utc);
}

std::int64_t DateTime::ToUnixTimeMilliseconds() const {
  const std::int64_t utc = _kind == DateTimeKind::Local ? ToUniversalTime()._ticks : _ticks;
  // Floored, so half a millisecond before the epoch, -5000 ticks, gives -1 and not 0.
  return FloorDiv(utc - UnixEpochTicks, TimeSpan::TicksPerMillisecond);
}

std::int64_t DateTime::ToUnixTimeSeconds() const {
  const std::int64_t utc = _kind == DateTimeKind::Local ? ToUniversalTime()._ticks : _ticks;
  return FloorDiv(utc - UnixEpochTicks, TimeSpan::TicksPerSecond);
}

bool DateTime::IsLeapYear(int year) {
  if (year < 1 || year > 9999)
    throw ArgumentOutOfRangeException("year", "Year must be between 1 and 9999.");
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12)
    throw ArgumentOutOfRangeException("month", "Month must be between one and twelve.");
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

TimeSpan DateTime::GetLocalUtcOffset(DateTime value) {
  if (value._kind == DateTimeKind::Utc) return TimeSpan(OffsetTicksAtUtc(value._ticks));
  // Local minus UTC is the offset: 08:00 local that maps to 00:00 UTC gives eight hours.
  return TimeSpan(value._ticks - UtcTicksOfLocal(value._ticks));
}

int DateTime::Year() const {
  int y, m, d;
  // Year, Month and Day each decode the whole date again; code that needs all three can call
  // CivilFromDays once, as AddMonths does.
  CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
  return d;
}

alder::DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<alder::DayOfWeek>((_ticks / TimeSpan::TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
  const std::int64_t days = _ticks / TimeSpan::TicksPerDay;
  return static_cast<int>(days - DaysFromCivil(Year(), 1, 1)) + 1;
}

DateTime DateTime::AddTicks(std::int64_t value) const {
  // Compares against the room left on each side instead of adding first, since the sum could
  // overflow while these differences cannot. Passing this test is what allows the Unchecked
  // constructor below.
  if (value > MaxTicks - _ticks || value < -_ticks)
    throw ArgumentOutOfRangeException("value", kBadAdd);
  return DateTime(_ticks + value, _kind, Unchecked{});
}

DateTime DateTime::AddMilliseconds(double value) const {
  return AddScaled(*this, value, TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddSeconds(double value) const {
  return AddScaled(*this, value, TimeSpan::TicksPerSecond);
}
DateTime DateTime::AddMinutes(double value) const {
  return AddScaled(*this, value, TimeSpan::TicksPerMinute);
}
DateTime DateTime::AddHours(double value) const {
  return AddScaled(*this, value, TimeSpan::TicksPerHour);
}
DateTime DateTime::AddDays(double value) const {
  // A day is a fixed 24 hours of ticks, so a Local value keeps its time of day across a change of
  // offset.
  return AddScaled(*this, value, TimeSpan::TicksPerDay);
}

DateTime DateTime::AddMonths(int months) const {
  if (months < -120000 || months > 120000)
    throw ArgumentOutOfRangeException("months", "Months value must be between +/-120000.");
  int y, m, d;
  CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
  // Months are counted from zero so that division splits them cleanly. January 2023 plus one is
  // 24277, which gives year 2023 and remainder 1, so February.
  const int total = y * 12 + (m - 1) + months;
  const int year = total / 12;
  const int month = total % 12 + 1;
  // A total under 12 would mean a year before 1. This must come before DaysInMonth, which has its
  // own error for a bad year.
  if (total < 12 || year > 9999) throw ArgumentOutOfRangeException("months", kBadAdd);
  const int day = std::min(d, DaysInMonth(year, month));
  return DateTime(
      DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + _ticks % TimeSpan::TicksPerDay,
      _kind, Unchecked{});
}

DateTime DateTime::AddYears(int years) const {
  if (years < -10000 || years > 10000)
    throw ArgumentOutOfRangeException("years", "Years value must be between +/-10000.");
  // The limit of 10000 years is exactly the 120000 months AddMonths accepts. February 29 plus one
  // year gives February 28 through the same clamping.
  return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const {
  if (_kind == DateTimeKind::Utc) return *this;
  return Shifted(UtcTicksOfLocal(_ticks), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (_kind == DateTimeKind::Local) return *this;
  // A UTC instant has exactly one offset, so no search is needed here. The way back can differ:
  // the first pass of a repeated hour returns as the second, since the local value does not record
  // which it was.
  return Shifted(_ticks + OffsetTicksAtUtc(_ticks), DateTimeKind::Local);
}

}  // namespace alder
