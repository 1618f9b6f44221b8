/*
 * Checks week numbering, fixed date texts and the offset from UTC. Weeks and texts are computed
 * from the given date alone, while the offset depends on the zone of the process. The offset tests
 * therefore create a LocalZone first, which sets TZ and restores it when the test's scope ends, so
 * the setting does not leak into later tests.
 */
#include "framework/Runtime/Extensions/DateTime/DateTimeExts.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/base/exceptions.hpp"

namespace {

using alder::DateTime;
using alder::DateTimeKind;
using alder::DayOfWeek;
using CorvidFramework::DateTimeExts;

// Pins the local zone for one test and puts the previous one back.
class LocalZone {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // no longer be valid afterwards.
  explicit LocalZone(const char* zone) {
    if (const char* previous = std::getenv("TZ")) _previous = previous;
    setenv("TZ", zone, 1);
  }
  // A variable that was not set is removed again, since an empty TZ is not the same as none.
  ~LocalZone() {
    if (_previous)
      setenv("TZ", _previous->c_str(), 1);
    else
      unsetenv("TZ");
  }

 private:
  // Stays empty when TZ was not set on entry, which tells the destructor to unset it.
  std::optional<std::string> _previous;
};

TEST(DateTimeExtsTest, WeeksCountFromTheWeekHoldingTheFirstOfJanuary) {
  struct Case {
    DateTime date;
    DayOfWeek firstDay;
    int week;
  };
  // The week is (days since January 1 + days from the week's start to January 1) / 7 + 1. With
  // Monday first, January 1, 2023 is 6 days into its week, so January 2 gives (1 + 6) / 7 + 1 = 2.
  // December 31, 2024 from Sunday gives (365 + 1) / 7 + 1 = 53.
  const Case cases[] = {
      {DateTime(2023, 1, 1), DayOfWeek::Sunday, 1},  // a Sunday
      {DateTime(2023, 1, 7), DayOfWeek::Sunday, 1},
      {DateTime(2023, 1, 8), DayOfWeek::Sunday, 2},
      {DateTime(2023, 12, 31), DayOfWeek::Sunday, 53},
      {DateTime(2023, 1, 1), DayOfWeek::Monday, 1},  // Sunday closes the first Monday week
      {DateTime(2023, 1, 2), DayOfWeek::Monday, 2},
      {DateTime(2022, 1, 1), DayOfWeek::Sunday, 1},  // a Saturday: week 1 is one day long
      {DateTime(2022, 1, 2), DayOfWeek::Sunday, 2},
      {DateTime(2024, 12, 31), DayOfWeek::Sunday, 53},
      {DateTime(2021, 1, 3), DayOfWeek::Saturday, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeExts::WeekOfYear(c.date, c.firstDay), c.week)
        << c.date.ToString("yyyy-MM-dd") << " from day " << static_cast<int>(c.firstDay);
  }
  EXPECT_EQ(DateTimeExts::WeekOfYear(DateTime(2023, 1, 8)), 2);
}

TEST(DateTimeExtsTest, FixedTexts) {
  // A tick is 100 ns, so this adds 0.1234567 s. GetDateTime drops that fraction and GetDateTimeF
  // prints it as seven digits after a colon.
  const DateTime moment = DateTime(2026, 12, 26, 8, 5, 9).AddTicks(1234567);
  EXPECT_EQ(DateTimeExts::GetDateTime(moment, 0), "2026-12-26 08:05:09");
  EXPECT_EQ(DateTimeExts::GetDateTime(moment, 6), "2027-01-01 08:05:09");
  EXPECT_EQ(DateTimeExts::GetDateTime(moment, -365), "2025-12-26 08:05:09");
  EXPECT_EQ(DateTimeExts::GetDateTimeF(moment), "2026-12-26 08:05:09:1234567");
  EXPECT_EQ(DateTimeExts::GetDateTimeF(DateTime(2026, 1, 2)), "2026-01-02 00:00:00:0000000");
  EXPECT_THROW(DateTimeExts::GetDateTime(DateTime::MaxValue, 1),
               alder::ArgumentOutOfRangeException);
}

TEST(DateTimeExtsTest, OffsetFromUtcIsTheZonesNotASpan) {
  // POSIX zone strings count westwards, so "UTC-8" is eight hours ahead of UTC.
  const LocalZone zone("UTC-8");
  const DateTime local(2026, 6, 1, 12, 0, 0, DateTimeKind::Local);
  const DateTime unspecified(2026, 6, 1, 12, 0, 0);
  const DateTime utc(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(DateTimeExts::GetTotalHours(local), 8);
  // A date of unspecified kind is treated as local: 8 * 60 = 480.
  EXPECT_EQ(DateTimeExts::GetTotalMinutes(unspecified), 480);
  EXPECT_EQ(DateTimeExts::GetTotalDays(local), 8.0 / 24);
  EXPECT_EQ(DateTimeExts::GetTotalHours(utc), 0);
  EXPECT_EQ(DateTimeExts::GetTotalMinutes(utc), 0);
}

TEST(DateTimeExtsTest, OffsetFollowsSummerTime) {
  // Standard time is one hour ahead of UTC. Summer time, two hours ahead, runs from the last
  // Sunday of March to the last Sunday of October.
  const LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(DateTimeExts::GetTotalHours(DateTime(2026, 1, 15, 12, 0, 0, DateTimeKind::Local)), 1);
  EXPECT_EQ(DateTimeExts::GetTotalHours(DateTime(2026, 7, 15, 12, 0, 0, DateTimeKind::Local)), 2);
}

}  // namespace
