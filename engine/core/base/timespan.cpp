/*
 * Does the checked arithmetic and the text output of a signed 64-bit count of ticks. Values built
 * from parts or from a double are computed in a wider or floating type and range-checked before
 * they are narrowed to ticks. For output, ToString splits the count once into a sign and
 * non-negative parts, then either writes a standard form itself or hands the parts to Custom.
 */
#include "engine/core/base/timespan.hpp"

#include <cmath>
#include <limits>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_messages.hpp"

namespace alder {

namespace {

constexpr const char* kTooLong = "TimeSpan overflowed because the duration is too long.";
constexpr const char* kBadFormat = StandardMessage::BadFormat;

// Scales to ticks and rounds to the nearest, halves away from zero: 1.5 with TicksPerSecond gives
// 15000000. NaN needs its own test because it compares false with both bounds below and would
// reach the cast; infinities are caught by the bounds.
TimeSpan FromUnits(double value, std::int64_t ticksPerUnit) {
  if (std::isnan(value))
    throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
  const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (ticks >= 9223372036854775808.0 || ticks < -9223372036854775808.0)
    throw OverflowException(kTooLong);
  return TimeSpan(static_cast<std::int64_t>(ticks));
}

// Parts may lie outside their usual range or differ in sign, since they are simply summed: 90
// minutes counts as an hour and a half. For 1 day, 2 hours, 3 minutes, 4 seconds and 500 ms the
// sum is 93784500 ms, or 937845000000 ticks.
std::int64_t TotalTicks(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                        std::int64_t seconds, std::int64_t milliseconds) {
  // Computed in milliseconds first, as the managed constructor does, so the range check is exact.
  const __int128 ms =
      (static_cast<__int128>(days) * 3600 * 24 + hours * 3600 + minutes * 60 + seconds) * 1000 +
      milliseconds;
  // The largest int number of days is about 1.9e21 ticks, far past int64, so the product must stay
  // in 128 bits until it has been checked.
  const __int128 ticks = ms * TimeSpan::TicksPerMillisecond;
  if (ticks > std::numeric_limits<std::int64_t>::max() ||
      ticks < std::numeric_limits<std::int64_t>::min())
    throw ArgumentOutOfRangeException("", kTooLong);
  return static_cast<std::int64_t>(ticks);
}

// The width is a minimum: 5 at width 2 gives "05", while 123 at width 2 stays "123". Callers pass
// non-negative values, as a minus sign would end up after the zeros.
void AppendPadded(std::string& out, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width)
    out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}

// Length of the run of equal characters starting at pos, so "hhmm" gives 2 at position 0. The
// caller must pass a pos inside the format.
int RepeatCount(std::string_view format, std::size_t pos) {
  std::size_t end = pos;
  while (end < format.size() && format[end] == format[pos]) ++end;
  return static_cast<int>(end - pos);
}

// The sign is kept apart, so the numbers are never negative and each form decides whether to print
// a minus.
struct Parts {
  bool negative;
  std::int64_t days, hours, minutes, seconds, fraction;  // fraction in ticks, 0..9999999
};

// Each step divides by the largest unit left and carries the remainder on. 937845000000 ticks
// become 1 day, 2 hours, 3 minutes, 4 seconds and a fraction of 5000000.
Parts Split(std::int64_t ticks) {
  // The magnitude of MinValue does not fit in int64; work unsigned.
  const std::uint64_t magnitude =
      ticks < 0 ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
  Parts p{};
  p.negative = ticks < 0;
  p.days = static_cast<std::int64_t>(magnitude / TimeSpan::TicksPerDay);
  std::uint64_t rest = magnitude % TimeSpan::TicksPerDay;
  p.hours = static_cast<std::int64_t>(rest / TimeSpan::TicksPerHour);
  rest %= TimeSpan::TicksPerHour;
  p.minutes = static_cast<std::int64_t>(rest / TimeSpan::TicksPerMinute);
  rest %= TimeSpan::TicksPerMinute;
  p.seconds = static_cast<std::int64_t>(rest / TimeSpan::TicksPerSecond);
  p.fraction = static_cast<std::int64_t>(rest % TimeSpan::TicksPerSecond);
  return p;
}

// The fraction of a second with `digits` digits; trailing zeros dropped when `trim`.
std::string Fraction(std::int64_t fraction, int digits, bool trim) {
  std::int64_t value = fraction;
  // The fraction has seven decimal places, so one is cut off for each digit not wanted. This
  // truncates: 9999999 with 2 digits gives "99" and does not carry into the seconds. Padding then
  // restores leading zeros, so 50000 (5 ms) with 3 digits gives "005".
  for (int i = digits; i < 7; ++i) value /= 10;
  std::string out;
  AppendPadded(out, value, digits);
  if (trim) {
    while (!out.empty() && out.back() == '0') out.pop_back();
  }
  return out;
}

// Reads the format left to right, one run, quoted literal or escape at a time, and each case moves
// i past what it used. With 1 day and 2 hours, "d'.'hh" gives "1.02".
std::string Custom(const Parts& p, std::string_view format) {
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    const int n = RepeatCount(format, i);
    switch (c) {
      case 'd':
        // The run length is the minimum number of digits, so a single d still prints 123 days in
        // full.
        if (n > 8) throw FormatException(kBadFormat);
        AppendPadded(out, p.days, n);
        i += static_cast<std::size_t>(n);
        break;
      case 'h':
      case 'm':
      case 's': {
        if (n > 2) throw FormatException(kBadFormat);
        AppendPadded(out, c == 'h' ? p.hours : c == 'm' ? p.minutes : p.seconds, n);
        i += static_cast<std::size_t>(n);
        break;
      }
      case 'f':
      case 'F':
        if (n > 7) throw FormatException(kBadFormat);
        // With F a zero fraction yields no text at all, but a quoted point in front of it is still
        // printed.
        out += Fraction(p.fraction, n, c == 'F');
        i += static_cast<std::size_t>(n);
        break;
      case '\'':
      case '"': {
        // The literal ends at the same kind of quote that opened it, so the other kind can appear
        // inside.
        const std::size_t close = format.find(c, i + 1);
        if (close == std::string_view::npos) throw FormatException(kBadFormat);
        out.append(format, i + 1, close - i - 1);
        i = close + 1;
        break;
      }
      case '\\':
        if (i + 1 >= format.size()) throw FormatException(kBadFormat);
        out += format[i + 1];
        i += 2;
        break;
      // Prints nothing itself; it lets a lone specifier be written as two characters, so "%h"
      // reaches this function where "h" is refused by ToString.
      case '%':
        ++i;
        break;
      default:
        throw FormatException(kBadFormat);
    }
  }
  return out;
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : _ticks(TotalTicks(0, hours, minutes, seconds, 0)) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : _ticks(TotalTicks(days, hours, minutes, seconds, milliseconds)) {}

TimeSpan TimeSpan::FromDays(double value) { return FromUnits(value, TicksPerDay); }
TimeSpan TimeSpan::FromHours(double value) { return FromUnits(value, TicksPerHour); }
TimeSpan TimeSpan::FromMinutes(double value) { return FromUnits(value, TicksPerMinute); }
TimeSpan TimeSpan::FromSeconds(double value) { return FromUnits(value, TicksPerSecond); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return FromUnits(value, TicksPerMillisecond); }

// The minimum has no positive counterpart in int64, so it is refused before the negation, which
// would be undefined behaviour.
TimeSpan TimeSpan::Duration() const {
  if (_ticks == INT64_MIN)
    throw OverflowException(
        "The duration cannot be returned for TimeSpan.MinValue because the absolute value of "
        "TimeSpan.MinValue "
        "exceeds the value of TimeSpan.MaxValue.");
  return TimeSpan(_ticks < 0 ? -_ticks : _ticks);
}

TimeSpan TimeSpan::Negate() const {
  if (_ticks == INT64_MIN)
    throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
  return TimeSpan(-_ticks);
}

TimeSpan TimeSpan::Add(TimeSpan other) const {
  std::int64_t result = 0;
  // The builtin detects overflow without performing a signed addition that would be undefined.
  if (__builtin_add_overflow(_ticks, other._ticks, &result)) throw OverflowException(kTooLong);
  return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
  std::int64_t result = 0;
  if (__builtin_sub_overflow(_ticks, other._ticks, &result)) throw OverflowException(kTooLong);
  return TimeSpan(result);
}

std::string TimeSpan::ToString() const { return ToString("c"); }

std::string TimeSpan::ToString(std::string_view format) const {
  const Parts p = Split(_ticks);
  std::string out;
  if (format.empty() || format == "c" || format == "t" || format == "T") {
    if (p.negative) out += '-';
    if (p.days != 0) {
      out += std::to_string(p.days);
      out += '.';
    }
    AppendPadded(out, p.hours, 2);
    out += ':';
    AppendPadded(out, p.minutes, 2);
    out += ':';
    AppendPadded(out, p.seconds, 2);
    if (p.fraction != 0) {
      out += '.';
      AppendPadded(out, p.fraction, 7);
    }
    return out;
  }
  if (format == "g" || format == "G") {
    // For 1.5 seconds "g" gives "0:00:01.5" and "G" gives "0:00:00:01.5000000": the full form
    // prints days and all seven decimals even when they are zero.
    const bool full = format == "G";
    if (p.negative) out += '-';
    if (full || p.days != 0) {
      out += std::to_string(p.days);
      out += ':';
    }
    AppendPadded(out, p.hours, full ? 2 : 1);
    out += ':';
    AppendPadded(out, p.minutes, 2);
    out += ':';
    AppendPadded(out, p.seconds, 2);
    if (full) {
      out += '.';
      AppendPadded(out, p.fraction, 7);
    } else if (p.fraction != 0) {
      out += '.';
      out += Fraction(p.fraction, 7, true);
    }
    return out;
  }
  // The one-letter standard forms have returned by now, so any other single character is an error,
  // not a custom format.
  if (format.size() == 1 && format[0] != '%') throw FormatException(kBadFormat);
  return Custom(p, format);
}

}  // namespace alder
