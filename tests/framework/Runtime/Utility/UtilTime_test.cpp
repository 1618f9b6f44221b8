/*
 * The clock is pinned to one known tick count, and the tests check what Time makes of it: stamps,
 * rounded totals, duration texts and calendar arithmetic. The fixture pins the clock before each
 * test and, afterwards, clears the override and puts back the time zone if the test changed it.
 * Tests that need another instant pin the clock again, and those that must tell local time from
 * UTC first move the process eight hours east. Clock and TZ are state of the whole process, so a
 * test that skipped the teardown would disturb the ones after it.
 */
#include "framework/Runtime/Utility/UtilTime.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/timespan.hpp"

namespace {

using alder::DateTime;
using alder::DateTimeKind;
using alder::TimeSpan;
using CorvidFramework::Util::Time;

// A tick is 100 ns, 10'000'000 to the second, so the pinned fraction .1234567 s is 1'234'567
// ticks.
constexpr std::int64_t kSecond = TimeSpan::TicksPerSecond;
constexpr std::int64_t kDay = TimeSpan::TicksPerDay;

// 2023-11-14 22:13:20.1234567 UTC.
constexpr std::int64_t kPinnedSinceEpoch = 1'700'000'000 * kSecond + 1'234'567;
// DateTime counts from year one, so the epoch's own tick count is added. Stamps are compared with
// the value before this sum, the "Now" readings with the value after it.
constexpr std::int64_t kPinnedTicks = DateTime::UnixEpochTicks + kPinnedSinceEpoch;

class UtilTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { PinNow(kPinnedTicks); }
  void TearDown() override {
    DateTime::ClearClockOverride();
    // Skipped unless the test changed the zone. A variable that was absent is removed again,
    // because an empty TZ is not the same as none.
    if (_savedZone) {
      if (*_savedZone)
        setenv("TZ", _savedZone->value().c_str(), 1);
      else
        unsetenv("TZ");
      // The C library keeps the zone it last read, so the restored TZ has to be read again.
      tzset();
    }
  }

  static void PinNow(std::int64_t ticks) {
    // Captured by value, since the override is called long after this function has returned.
    DateTime::SetClockOverride([ticks] { return ticks; });
  }
  // Eight hours east of Greenwich, so a local reading would show.
  void UseZoneEastOfGreenwich() {
    // The text is copied before setenv runs, because changing the variable may invalidate the
    // pointer getenv gave.
    const char* zone = std::getenv("TZ");
    _savedZone = zone ? std::optional<std::string>(zone) : std::optional<std::string>();
    // POSIX counts the offset westward, so "UTC-8" means eight hours ahead of UTC.
    setenv("TZ", "UTC-8", 1);
    tzset();
  }

 private:
  // Empty until a test changes the zone. After that it holds the earlier TZ, which is itself empty
  // if the variable was not set.
  std::optional<std::optional<std::string>> _savedZone;
};

TEST_F(UtilTimeTest, StampsCountFromTheEpochAndFromYearOne) {
  // The fraction is dropped: 1'700'000'000.1234567 s counts as 1'700'000'000.
  EXPECT_EQ(Time::SecondTimeStamp(), 1'700'000'000);
  EXPECT_EQ(Time::MillisecondTimeStamp(), 1'700'000'000'123);
  // This stamp is the full tick count, 17'000'000'001'234'567, so it carries ten units to the
  // microsecond.
  EXPECT_EQ(Time::MicrosecondTimeStamp(), kPinnedSinceEpoch);
  // The three "Now" readings count from year one, and integer division drops what is left below
  // the unit.
  EXPECT_EQ(Time::SecondNow(), kPinnedTicks / kSecond);
  EXPECT_EQ(Time::MillisecondNow(), kPinnedTicks / 10'000);
  EXPECT_EQ(Time::MicrosecondNow(), kPinnedTicks);
}

TEST_F(UtilTimeTest, DateStampsCountTheDateTimesOwnTicksWhateverItsKind) {
  UseZoneEastOfGreenwich();
  // If a Local date were converted first, its stamp would be off by 28'800 s in this zone.
  for (const auto kind : {DateTimeKind::Utc, DateTimeKind::Local, DateTimeKind::Unspecified}) {
    const DateTime date(kPinnedTicks, kind);
    EXPECT_EQ(Time::GetDateSecondTimeStamp(date), 1'700'000'000);
    EXPECT_EQ(Time::GetDateMillisecondTimeStamp(date), 1'700'000'000'123);
    EXPECT_EQ(Time::GetDateMicrosecondTimeStamp(date), kPinnedSinceEpoch);
  }
  // One second before the epoch gives a negative stamp rather than an error.
  EXPECT_EQ(Time::GetDateSecondTimeStamp(DateTime(1969, 12, 31, 23, 59, 59)), -1);
}

TEST_F(UtilTimeTest, TimestampToDateTimeReadsTheUnitFromTheDigitCount) {
  // Ten digits are taken as seconds, thirteen as milliseconds and seventeen as ticks, each since
  // the epoch.
  const DateTime fromSeconds = Time::TimestampToDateTime(1'700'000'000);
  EXPECT_EQ(fromSeconds, DateTime(2023, 11, 14, 22, 13, 20));
  EXPECT_EQ(fromSeconds.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(Time::TimestampToDateTime(1'700'000'000'000), fromSeconds);
  EXPECT_EQ(Time::TimestampToDateTime(1'700'000'000'123), fromSeconds.AddMilliseconds(123));
  EXPECT_EQ(Time::TimestampToDateTime(Time::MicrosecondTimeStamp()).Ticks(), kPinnedTicks);
  // The largest seventeen-digit value is still read as ticks.
  EXPECT_EQ(Time::TimestampToDateTime(99'999'999'999'999'999).Ticks(),
            DateTime::UnixEpochTicks + 99'999'999'999'999'999);

  // Sixteen nines read as a double round up to 10^16; the digits must still be counted as 16.
  for (const std::int64_t other :
       {std::int64_t{0}, std::int64_t{-1'700'000'000}, std::int64_t{999'999'999},
        std::int64_t{17'000'000'000}, std::int64_t{1'700'000'000'000'000},
        std::int64_t{9'999'999'999'999'999}, std::numeric_limits<std::int64_t>::max()}) {
    // Zero, a negative number and lengths of 9, 11, 16 and 19 digits fit none of the units and
    // give MinValue instead of an exception.
    EXPECT_EQ(Time::TimestampToDateTime(other), DateTime::MinValue) << other;
  }
}

// A tie goes to the even neighbour: 2.5 s gives 2 and 3.5 s gives 4. The row of 25'005 ticks shows
// that only exact ties do so: 2.5005 ms is past the half and gives 3, while 2500.5 µs is a tie and
// gives 2500.
TEST_F(UtilTimeTest, TotalsRoundHalvesToEven) {
  struct Case {
    std::int64_t sinceEpoch;
    std::int64_t seconds;
    std::int64_t milliseconds;
    std::int64_t microseconds;
    // Held as double like the totals they are compared with. Exact comparison works because the
    // rounded values are whole numbers.
    double minutes;
    double hours;
    double days;
  };
  const Case cases[] = {
      {25'000'000, 2, 2'500, 2'500'000, 0, 0, 0},                           // 2.5 s
      {35'000'000, 4, 3'500, 3'500'000, 0, 0, 0},                           // 3.5 s
      {25'005, 0, 3, 2'500, 0, 0, 0},                                       // 2.5005 ms, 2500.5 µs
      {90 * kSecond, 90, 90'000, 90'000'000, 2, 0, 0},                      // 1.5 min
      {150 * kSecond, 150, 150'000, 150'000'000, 2, 0, 0},                  // 2.5 min
      {kDay / 2 * 3, 129'600, 129'600'000, 129'600'000'000, 2'160, 36, 2},  // 1.5 days
      {kPinnedSinceEpoch, 1'700'000'000, 1'700'000'000'123, 1'700'000'000'123'457, 28'333'333,
       472'222, 19'676},
  };
  for (const auto& c : cases) {
    // The totals take no argument and read the clock, so each row moves the clock itself.
    PinNow(DateTime::UnixEpochTicks + c.sinceEpoch);
    EXPECT_EQ(Time::GetTotalSeconds(), c.seconds) << c.sinceEpoch;
    EXPECT_EQ(Time::GetTotalMilliseconds(), c.milliseconds) << c.sinceEpoch;
    EXPECT_EQ(Time::GetTotalMicroseconds(), c.microseconds) << c.sinceEpoch;
    EXPECT_EQ(Time::GetTotalMinutes(), c.minutes) << c.sinceEpoch;
    EXPECT_EQ(Time::GetTotalHours(), c.hours) << c.sinceEpoch;
    EXPECT_EQ(Time::GetTotalDays(), c.days) << c.sinceEpoch;
  }
}

// A month counts as 30 days and a year as 360, and the remainder is dropped: 29 days are 4 weeks,
// 359 days are 11 months and 800 days are 2 years. Below one day the text is a clock reading. A
// negative span stays in that form with its whole amount in the seconds, as in "0:00:-05".
TEST_F(UtilTimeTest, GetTimeTextPicksTheLargestWholeUnit) {
  struct Case {
    std::int64_t ticks;
    const char* text;
  };
  const Case cases[] = {
      {0, "0:00:00"},
      {5 * kSecond, "0:00:05"},
      {90 * kSecond, "0:01:30"},
      {3599 * kSecond, "0:59:59"},
      {3661 * kSecond, "1:01:01"},
      {kDay - 1, "23:59:59"},
      {kDay, "1 day"},
      {6 * kDay, "6 day"},
      {7 * kDay, "1 week"},
      {29 * kDay, "4 week"},
      {30 * kDay, "1 month"},
      {359 * kDay, "11 month"},
      {360 * kDay, "1 year"},
      {400 * kDay, "1 year"},
      {800 * kDay, "2 year"},
      {std::numeric_limits<std::int64_t>::max(), "29653 year"},
      {-5 * kSecond, "0:00:-05"},
      {std::numeric_limits<std::int64_t>::min(), "0:00:-922337203685"},
  };
  for (const auto& c : cases) EXPECT_EQ(Time::GetTimeText(c.ticks), c.text) << c.ticks;
}

TEST_F(UtilTimeTest, GetTimeDelayWritesHoursMinutesAndSeconds) {
  const DateTime ten(2024, 3, 1, 10, 0, 0);
  EXPECT_EQ(Time::GetTimeDelay(ten, DateTime(2024, 3, 1, 11, 2, 3)), "01:02:03");
  EXPECT_EQ(Time::GetTimeDelay(ten, ten), "00:00:00");
  // Hours do not roll over into days: five days and one second are 120 hours and one second.
  EXPECT_EQ(Time::GetTimeDelay(ten, ten.AddDays(5).AddSeconds(1)), "120:00:01");
  EXPECT_EQ(Time::GetTimeDelay(DateTime::MinValue, DateTime::MaxValue), "87649415:59:59");
}

TEST_F(UtilTimeTest, MonthLengthsByRuleAndByCalendar) {
  struct Case {
    int year;
    int month;
    int days;
  };
  const Case cases[] = {
      {1900, 2, 28},  {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {2024, 4, 30},
      {2024, 12, 31}, {2024, 1, 31}, {2024, 13, 0}, {2024, 0, 0},  {2024, -1, 0},
  };
  // GetDaysOfMonth answers 0 for a month outside 1 to 12, where GetMonthLastDate throws, so the
  // second is asked only about real months here.
  for (const auto& c : cases) {
    EXPECT_EQ(Time::GetDaysOfMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    if (c.days != 0) {
      EXPECT_EQ(Time::GetMonthLastDate(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
  }
  // A century is a leap year only if 400 divides it: 2100 is not, 2400 is.
  EXPECT_FALSE(Time::IsLeapYear(2100));
  EXPECT_TRUE(Time::IsLeapYear(2400));

  EXPECT_THROW(Time::GetMonthLastDate(2024, 13), alder::ArgumentOutOfRangeException);
  EXPECT_THROW(Time::GetMonthLastDate(0, 1), alder::ArgumentOutOfRangeException);
  EXPECT_THROW(Time::GetMonthLastDate(10000, 1), alder::ArgumentOutOfRangeException);
}

TEST_F(UtilTimeTest, GetWeekAmountCountsWeeksStartingOnMonday) {
  // Sunday 1 January is a week of its own. The other 365 days are 52 weeks and one day, which
  // makes 1 + 52 + 1 = 54.
  EXPECT_EQ(Time::GetWeekAmount(2012), 54);  // leap year beginning on a Sunday
  EXPECT_EQ(Time::GetWeekAmount(2023), 53);  // begins on a Sunday, not leap
  EXPECT_EQ(Time::GetWeekAmount(2024), 53);  // leap, begins on a Monday
  EXPECT_EQ(Time::GetWeekAmount(2018), 53);  // ends on a Monday
}

TEST_F(UtilTimeTest, WeekTimesRunFromMonday) {
  struct Case {
    int year;
    int week;
    DateTime monday;
    DateTime sunday;
  };
  // Week 1 depends on the weekday of 1 January, and later weeks follow in steps of seven days:
  // week 53 of 2021 starts 364 days after 28 December 2020.
  const Case cases[] = {
      {2024, 1, DateTime(2024, 1, 1), DateTime(2024, 1, 7)},  // 1 January is a Monday
      {2024, 2, DateTime(2024, 1, 8), DateTime(2024, 1, 14)},
      {2023, 1, DateTime(2023, 1, 2), DateTime(2023, 1, 8)},    // a Sunday: the following week
      {2021, 1, DateTime(2020, 12, 28), DateTime(2021, 1, 3)},  // a Friday: the week it ends
      {2021, 53, DateTime(2021, 12, 27), DateTime(2022, 1, 2)},
  };
  for (const auto& c : cases) {
    DateTime start;
    DateTime end;
    Time::GetWeekTime(c.year, c.week, start, end);
    EXPECT_EQ(start, c.monday) << c.year << " week " << c.week;
    EXPECT_EQ(end, c.sunday) << c.year << " week " << c.week;
    // Writes into the same two variables, so the results of GetWeekTime have to be checked before
    // this call.
    Time::GetWeekWorkTime(c.year, c.week, start, end);
    EXPECT_EQ(start, c.monday) << c.year << " week " << c.week;
    // The working week ends on Friday, two days before the Sunday.
    EXPECT_EQ(end, c.sunday.AddDays(-2)) << c.year << " week " << c.week;
  }
  DateTime start;
  DateTime end;
  // Week numbers this extreme must end in the exception, not in a date reached by integer
  // wraparound.
  EXPECT_THROW(Time::GetWeekTime(2024, std::numeric_limits<int>::max(), start, end),
               alder::ArgumentOutOfRangeException);
  EXPECT_THROW(Time::GetWeekWorkTime(2024, std::numeric_limits<int>::min(), start, end),
               alder::ArgumentOutOfRangeException);
}

TEST_F(UtilTimeTest, TomorrowMidnightIsTheNextUtcDay) {
  // Local time is already 15 November there; the next UTC midnight is still the 15th.
  UseZoneEastOfGreenwich();
  // The pinned 22:13:20 UTC is 06:13:20 on the 15th in this zone, so a result based on local time
  // would be the 16th.
  const DateTime midnight = Time::GetTomorrowMidnightDateTime();
  EXPECT_EQ(midnight, DateTime(2023, 11, 15));
  EXPECT_EQ(midnight.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(Time::GetTomorrowMidnightDateTimeOffset(), midnight);

  // Exactly at midnight the answer is the following midnight, not the current one. The leap day
  // shows that the step is one calendar day.
  PinNow(DateTime(2024, 2, 28, 0, 0, 0).Ticks());
  EXPECT_EQ(Time::GetTomorrowMidnightDateTime(), DateTime(2024, 2, 29));
}

TEST_F(UtilTimeTest, MatchDayComparesTheCalendarDateOnly) {
  // Two minutes apart but on different dates is no match, while almost a whole day apart on one
  // date is.
  EXPECT_FALSE(Time::MatchDay(DateTime(2024, 5, 1, 23, 59, 0), DateTime(2024, 5, 2, 0, 1, 0)));
  EXPECT_TRUE(Time::MatchDay(DateTime(2024, 5, 1, 0, 1, 0), DateTime(2024, 5, 1, 23, 59, 0)));
  EXPECT_TRUE(Time::MatchDay(DateTime(2024, 5, 1, 8, 0, 0, DateTimeKind::Utc),
                             DateTime(2024, 5, 1, 8, 0, 0, DateTimeKind::Local)));
}

}  // namespace
