#pragma once
// A duration in 100-nanosecond ticks, the managed TimeSpan.
//
// Text forms: ToString() and "c" are the constant form "[-][d.]hh:mm:ss[.fffffff]" ("01:02:03",
// "1.02:03:04.5000000"); "g" is "[-][d:]h:mm:ss[.FFFFFFF]", "G" is "[-]d:hh:mm:ss.fffffff".
// Custom formats take d..dddddddd, h hh, m mm, s ss, f..fffffff, F..FFFFFFF, and literals only
// when quoted or backslash-escaped (as the managed TimeSpan requires); they never print a sign.
// From*(double) keep full tick precision (rounded to the nearest tick).
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace alder {

class TimeSpan {
 public:
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 600'000'000;
  static constexpr std::int64_t TicksPerHour = 36'000'000'000;
  static constexpr std::int64_t TicksPerDay = 864'000'000'000;

  static const TimeSpan Zero;
  static const TimeSpan MaxValue;
  static const TimeSpan MinValue;

  constexpr TimeSpan() noexcept = default;
  constexpr explicit TimeSpan(std::int64_t ticks) noexcept : _ticks(ticks) {}
  // Throw ArgumentOutOfRangeException when the total does not fit.
  TimeSpan(int hours, int minutes, int seconds);
  TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

  // Throw OverflowException past the range and ArgumentException for NaN.
  static TimeSpan FromDays(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMilliseconds(double value);
  static constexpr TimeSpan FromTicks(std::int64_t ticks) noexcept { return TimeSpan(ticks); }

  constexpr std::int64_t Ticks() const noexcept { return _ticks; }
  // Components, truncated toward zero (negative for a negative span).
  constexpr int Days() const noexcept { return static_cast<int>(_ticks / TicksPerDay); }
  constexpr int Hours() const noexcept { return static_cast<int>(_ticks / TicksPerHour % 24); }
  constexpr int Minutes() const noexcept { return static_cast<int>(_ticks / TicksPerMinute % 60); }
  constexpr int Seconds() const noexcept { return static_cast<int>(_ticks / TicksPerSecond % 60); }
  constexpr int Milliseconds() const noexcept {
    return static_cast<int>(_ticks / TicksPerMillisecond % 1000);
  }

  constexpr double TotalDays() const noexcept { return static_cast<double>(_ticks) / TicksPerDay; }
  constexpr double TotalHours() const noexcept {
    return static_cast<double>(_ticks) / TicksPerHour;
  }
  constexpr double TotalMinutes() const noexcept {
    return static_cast<double>(_ticks) / TicksPerMinute;
  }
  constexpr double TotalSeconds() const noexcept {
    return static_cast<double>(_ticks) / TicksPerSecond;
  }
  constexpr double TotalMilliseconds() const noexcept {
    return static_cast<double>(_ticks) / TicksPerMillisecond;
  }

  // Throw OverflowException where the managed ones do.
  TimeSpan Duration() const;
  TimeSpan Negate() const;
  TimeSpan Add(TimeSpan other) const;
  TimeSpan Subtract(TimeSpan other) const;

  TimeSpan operator+(TimeSpan other) const { return Add(other); }
  TimeSpan operator-(TimeSpan other) const { return Subtract(other); }
  TimeSpan operator-() const { return Negate(); }
  TimeSpan& operator+=(TimeSpan other) { return *this = Add(other); }
  TimeSpan& operator-=(TimeSpan other) { return *this = Subtract(other); }
  constexpr auto operator<=>(const TimeSpan&) const noexcept = default;

  std::string ToString() const;
  // Throws FormatException "Input string was not in a correct format." for a bad format.
  std::string ToString(std::string_view format) const;

 private:
  std::int64_t _ticks = 0;
};

inline constexpr TimeSpan TimeSpan::Zero{0};
inline constexpr TimeSpan TimeSpan::MaxValue{INT64_MAX};
inline constexpr TimeSpan TimeSpan::MinValue{INT64_MIN};

}  // namespace alder

template <>
struct std::hash<alder::TimeSpan> {
  std::size_t operator()(alder::TimeSpan t) const noexcept {
    return std::hash<std::int64_t>{}(t.Ticks());
  }
};
