/*
 * Checks calendar arithmetic, formatting, parsing and zone conversion of dates, and the text and
 * limits of time spans. Most tests are tables of input and expected value, with the failing row
 * named in the message. Values rest on a count of 100 ns ticks from 1 January of year 1, plus a
 * kind that says whether the time is UTC, local or unspecified. Two pieces of process-wide state
 * affect results, the C library's time zone and the clock override. Small scope guards pin them
 * for a test and undo the change when it ends.
 */
#include "engine/core/base/datetime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <tuple>

#include "engine/core/base/exceptions.hpp"

namespace alder {
namespace {

// Pins the C library's local zone for one test; POSIX rule strings need no zone database.
class LocalZone {
 public:
  explicit LocalZone(const char* tz) {
    // The old value is copied into a string before setenv, because the pointer from getenv may not
    // stay valid once the variable changes.
    if (const char* old = std::getenv("TZ")) _old = old, _had = true;
    setenv("TZ", tz, 1);
    // The C library keeps the parsed zone, so it has to be told to read TZ again after the change.
    tzset();
  }
  ~LocalZone() {
    // A variable that was not set before is removed again, since an empty TZ is not the same as a
    // missing one.
    if (_had)
      setenv("TZ", _old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string _old;
  bool _had = false;
};

// Pins DateTime's clock for one test.
class PinnedClock {
 public:
  explicit PinnedClock(DateTime utc) {
    // Only the tick count is captured, by value, so the clock stands still and does not depend on
    // the argument's lifetime.
    DateTime::SetClockOverride([ticks = utc.Ticks()] { return ticks; });
  }
  // Clears the override outright and does not bring back an earlier one, so these guards must not
  // be nested.
  ~PinnedClock() { DateTime::ClearClockOverride(); }
};

// POSIX offsets count westward, so "-1" means one hour ahead of UTC. Summer time starts on the
// last Sunday of March at the default 02:00 and ends on the last Sunday of October at 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(DateTimeTest, TicksAndPartsOfKnownDates) {
  struct Case {
    DateTime date;
    std::int64_t ticks;
    int year, month, day;
    DayOfWeek dayOfWeek;
    int dayOfYear;
  };
  // A day is 864000000000 ticks, so 1 January 1970, which is 719162 days after the start, has
  // 621355968000000000. The day of the year is counted from 1: 29 February is 31 + 29 = 60.
  const Case cases[] = {
      {DateTime(1, 1, 1), 0, 1, 1, 1, DayOfWeek::Monday, 1},
      {DateTime(1970, 1, 1), 621355968000000000, 1970, 1, 1, DayOfWeek::Thursday, 1},
      {DateTime(2000, 1, 1), 630822816000000000, 2000, 1, 1, DayOfWeek::Saturday, 1},
      {DateTime(2024, 2, 29), 638447616000000000, 2024, 2, 29, DayOfWeek::Thursday, 60},
      {DateTime(2026, 12, 26, 8, 5, 9), 639338691090000000, 2026, 12, 26, DayOfWeek::Saturday, 360},
      {DateTime(9999, 12, 31, 23, 59, 59, 999), 3155378975999990000, 9999, 12, 31,
       DayOfWeek::Friday, 365},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.date.Ticks(), c.ticks);
    EXPECT_EQ(c.date.Year(), c.year);
    EXPECT_EQ(c.date.Month(), c.month);
    EXPECT_EQ(c.date.Day(), c.day);
    EXPECT_EQ(c.date.DayOfWeek(), c.dayOfWeek) << c.ticks;
    EXPECT_EQ(c.date.DayOfYear(), c.dayOfYear) << c.ticks;
  }
  const DateTime t(2026, 12, 26, 8, 5, 9, 123);
  EXPECT_EQ(t.Hour(), 8);
  EXPECT_EQ(t.Minute(), 5);
  EXPECT_EQ(t.Second(), 9);
  EXPECT_EQ(t.Millisecond(), 123);
  EXPECT_EQ(t.Date(), DateTime(2026, 12, 26));
  // The five-argument form begins with days, hence the leading 0.
  EXPECT_EQ(t.TimeOfDay(), TimeSpan(0, 8, 5, 9, 123));
}

TEST(DateTimeTest, LeapYearsAndMonthLengths) {
  // Century years are leap years only when divisible by 400, so 2000 is one while 1900 and 2100
  // are not.
  EXPECT_TRUE(DateTime::IsLeapYear(2000));
  EXPECT_TRUE(DateTime::IsLeapYear(2024));
  EXPECT_FALSE(DateTime::IsLeapYear(1900));
  EXPECT_FALSE(DateTime::IsLeapYear(2023));
  EXPECT_FALSE(DateTime::IsLeapYear(2100));
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 12), 31);
  EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeException);
  // Hours run from 0 to 23; 24 is refused and not carried into the next day.
  EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), ArgumentOutOfRangeException);
}

TEST(DateTimeTest, DayNumbersCountFromTheFirstDayOfYearOne) {
  struct Case {
    int year, month, day;
    std::int64_t days;
  };
  // 29 February and 1 March 2000 must get neighbouring numbers, 730178 and 730179, which exposes a
  // mistake around the leap day.
  for (const Case& c : {Case{1, 1, 1, 0}, Case{1970, 1, 1, 719162}, Case{2000, 2, 29, 730178},
                        Case{2000, 3, 1, 730179}, Case{9999, 12, 31, 3652058}}) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days)
        << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(DateTime(c.year, c.month, c.day).Ticks(), c.days * TimeSpan::TicksPerDay);
    int year = 0, month = 0, day = 0;
    // The inverse conversion writes its result through the three references and must give back the
    // date it started from.
    CivilFromDays(c.days, year, month, day);
    EXPECT_EQ(std::tie(year, month, day), std::tie(c.year, c.month, c.day));
  }
}

TEST(DateTimeTest, AddMonthsClampsToTheEndOfTheMonth) {
  struct Case {
    DateTime from;
    int months;
    DateTime expected;
  };
  // The day is kept unless the target month is too short, in which case it becomes that month's
  // last day. Going back 13 months from January 2024 crosses two year boundaries and lands in
  // December 2022.
  const Case cases[] = {
      {DateTime(2024, 1, 31), 1, DateTime(2024, 2, 29)},
      {DateTime(2023, 1, 31), 1, DateTime(2023, 2, 28)},
      {DateTime(2024, 3, 31), -1, DateTime(2024, 2, 29)},
      {DateTime(2024, 10, 31), 1, DateTime(2024, 11, 30)},
      {DateTime(2024, 12, 15, 6, 30, 0), 1, DateTime(2025, 1, 15, 6, 30, 0)},
      {DateTime(2024, 1, 15), -13, DateTime(2022, 12, 15)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.from.AddMonths(c.months), c.expected) << c.from.ToString();
  // The same clamping applies to years: 2025 has no 29 February, while 2028 has one again.
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(4), DateTime(2028, 2, 29));
  EXPECT_EQ(DateTime(2024, 5, 5, 0, 0, 0, DateTimeKind::Utc).AddMonths(1).Kind(),
            DateTimeKind::Utc);
}

TEST(DateTimeTest, ArithmeticAndRangeErrors) {
  const DateTime start(2026, 12, 31, 23, 0, 0);
  EXPECT_EQ(start.AddHours(1.5), DateTime(2027, 1, 1, 0, 30, 0));
  // A millisecond is 10000 ticks, so 0.00016 ms is 1.6 ticks; truncation would give 1.
  EXPECT_EQ(start.AddMilliseconds(0.00016).Ticks() - start.Ticks(),
            2);  // rounded to the nearest tick
  // 2026 has 365 days, so this is 31 December 2025.
  EXPECT_EQ(start.AddDays(-365).Year(), 2025);
  EXPECT_EQ((DateTime(2026, 3, 1) - DateTime(2026, 2, 1)).Days(), 28);
  EXPECT_EQ(DateTime(2026, 1, 1) + TimeSpan::FromMinutes(90), DateTime(2026, 1, 1, 1, 30, 0));
  EXPECT_LT(DateTime(2026, 1, 1), DateTime(2026, 1, 2));
  EXPECT_EQ(DateTime(2026, 1, 1, 0, 0, 0, DateTimeKind::Utc),
            DateTime(2026, 1, 1));  // kind is not compared
  // Caught by hand because the message and the parameter name are checked along with the type.
  try {
    DateTime::MaxValue.AddTicks(1);
    FAIL() << "no exception";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(),
              "The added or subtracted value results in an un-representable DateTime.");
    EXPECT_EQ(e.ParamName(), "value");
  }
  EXPECT_THROW(DateTime::MinValue.AddMonths(-1), ArgumentOutOfRangeException);
}

TEST(DateTimeTest, CustomFormatTable) {
  // 1234567 ticks are 0.1234567 seconds, so each of the seven fraction digits is different and a
  // lost or shifted one shows.
  const DateTime t = DateTime(2026, 12, 26, 8, 5, 9, DateTimeKind::Utc).AddTicks(1234567);
  // Month, day, hour, minute and second are all below ten on their own clock face, which shows
  // where a format pads with zeros.
  const DateTime evening(2005, 3, 4, 20, 7, 1);
  struct Case {
    DateTime value;
    const char* format;
    const char* expected;
  };
  // A lone letter would select a standard format, so '%' marks it as a custom one, as in "%f". 'F'
  // drops trailing zeros together with the point before them, so five seconds give "05" where
  // "ss.fff" gives "05.000". 'K' prints nothing for an unspecified kind, and midnight is hour 12
  // on the 12-hour clock.
  const Case cases[] = {
      {t, "yyyy-MM-dd HH:mm:ss", "2026-12-26 08:05:09"},
      {t, "yyyy-MM-dd HH:mm:ss:fffffff", "2026-12-26 08:05:09:1234567"},
      {t, "yy/M/d", "26/12/26"},
      {evening, "%y|yyy|yyyyy", "5|2005|02005"},
      {t, "MMMM MMM MM M", "December Dec 12 12"},
      {evening, "MMMM MMM MM %M", "March Mar 03 3"},
      {t, "dddd ddd dd %d", "Saturday Sat 26 26"},
      {evening, "dd %d", "04 4"},
      {t, "h:mm tt|hh|H|HH", "8:05 AM|08|8|08"},
      {evening, "h:m:s t", "8:7:1 P"},
      {DateTime(2026, 1, 1), "hh tt", "12 AM"},
      {t, "fff ff %f FFF", "123 12 1 123"},
      {DateTime(2026, 1, 1, 0, 0, 5), "ss.FFF|ss.fff", "05|05.000"},
      {t, "'at' HH\\h \"sharp\"", "at 08h sharp"},
      {t, "yyyy/MM/dd", "2026/12/26"},
      {t, "K|zzz|zz|z", "Z|+00:00|+00|+0"},
      {DateTime(2026, 1, 1), "[K]", "[]"},
      {t, "g yyyy", "A.D. 2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.expected) << c.format;
  // A single letter is looked up among the standard formats, and this one is not there.
  EXPECT_THROW(t.ToString("Q"), FormatException);
  // A tick is the seventh decimal of a second, so an eighth digit has no meaning.
  EXPECT_THROW(t.ToString("ffffffff"), FormatException);
}

TEST(DateTimeTest, StandardFormats) {
  const DateTime t = DateTime(2026, 12, 26, 8, 5, 9, DateTimeKind::Utc).AddTicks(1234567);
  struct Case {
    const char* format;
    const char* expected;
  };
  // Each one-letter string names a whole layout: "d" is the short date here, not the day number
  // that "%d" gives.
  const Case cases[] = {
      {"d", "2026/12/26"},
      {"D", "Saturday, 26 December 2026"},
      {"t", "8:05"},
      {"T", "8:05:09"},
      {"g", "2026/12/26 8:05"},
      {"G", "2026/12/26 8:05:09"},
      {"M", "December 26"},
      {"Y", "2026 December"},
      {"s", "2026-12-26T08:05:09"},
      {"u", "2026-12-26 08:05:09Z"},
      {"o", "2026-12-26T08:05:09.1234567Z"},
      {"R", "Sat, 26 Dec 2026 08:05:09 GMT"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ToString(c.format), c.expected) << c.format;
  // Without a format the result equals that of "G", on a 24-hour clock.
  EXPECT_EQ(t.ToString(), "2026/12/26 8:05:09");
  EXPECT_EQ(DateTime(2026, 12, 26, 18, 5, 9).ToString(), "2026/12/26 18:05:09");
}

TEST(DateTimeTest, LocalTimeFollowsTheCLibraryZone) {
  LocalZone zone(kCentralEurope);
  const DateTime winter(2026, 1, 10, 12, 0, 0, DateTimeKind::Utc);
  const DateTime summer(2026, 7, 10, 12, 0, 0, DateTimeKind::Utc);
  // Noon UTC is 13:00 at +01:00 in January and 14:00 at +02:00 in July.
  EXPECT_EQ(winter.ToLocalTime().Hour(), 13);
  EXPECT_EQ(summer.ToLocalTime().Hour(), 14);
  EXPECT_EQ(summer.ToLocalTime().Kind(), DateTimeKind::Local);
  EXPECT_EQ(summer.ToLocalTime().ToUniversalTime(), summer);
  EXPECT_EQ(summer.ToLocalTime().ToString("o"), "2026-07-10T14:00:00.0000000+02:00");
  EXPECT_EQ(DateTime(2026, 1, 10).ToString("zzz"), "+01:00");  // unspecified reads as local
  // Skipped (02:30 on 29 March) and repeated (02:30 on 25 October) local times read as standard
  // time.
  EXPECT_EQ(DateTime(2026, 3, 29, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(),
            DateTime(2026, 3, 29, 1, 30, 0));
  // 02:30 happens first at 00:30 UTC under the summer offset and again at 01:30 UTC under +01:00;
  // the second reading is the one taken.
  EXPECT_EQ(DateTime(2026, 10, 25, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(),
            DateTime(2026, 10, 25, 1, 30, 0));
}

TEST(DateTimeTest, ClockOverridePinsNow) {
  // With the POSIX sign this zone is eight hours ahead of UTC, so 20:05:09 on the 26th is 04:05:09
  // on the 27th. Now and Today must both move to the next day.
  LocalZone zone("UTC-8");
  const DateTime pinned(2026, 12, 26, 20, 5, 9, DateTimeKind::Utc);
  // The callback refers to the local variable, so the override has to be cleared before that
  // variable goes away.
  DateTime::SetClockOverride([&] { return pinned.Ticks(); });
  EXPECT_EQ(DateTime::UtcNow(), pinned);
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::Now(), DateTime(2026, 12, 27, 4, 5, 9));
  EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::Today(), DateTime(2026, 12, 27));
  DateTime::ClearClockOverride();
  EXPECT_NE(DateTime::UtcNow(), pinned);
}

TEST(DateTimeTest, UnixMillisecondsRoundTrip) {
  // The last value is midnight on 1 January of year 1, the earliest date that can be represented;
  // one millisecond less throws below.
  for (std::int64_t ms : {std::int64_t{0}, std::int64_t{1798272309123}, std::int64_t{-1},
                          std::int64_t{-62135596800000}}) {
    const DateTime d = DateTime::FromUnixTimeMilliseconds(ms);
    EXPECT_EQ(d.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(d.ToUnixTimeMilliseconds(), ms);
  }
  EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(0), DateTime::UnixEpoch);
  EXPECT_EQ(DateTime(2026, 12, 26, 8, 5, 9, 123, DateTimeKind::Utc).ToUnixTimeMilliseconds(),
            1798272309123);
  // Negative times must round towards the past: -1 is the last millisecond of 1969, not the epoch
  // itself.
  EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(-1).ToString("yyyy-MM-dd HH:mm:ss.fff"),
            "1969-12-31 23:59:59.999");
  EXPECT_EQ(DateTime::FromUnixTimeSeconds(1798272309).ToUnixTimeSeconds(), 1798272309);
  EXPECT_THROW(DateTime::FromUnixTimeMilliseconds(-62135596800001), ArgumentOutOfRangeException);

  LocalZone zone("UTC-8");
  // A local value is converted first: 16:05:09 at eight hours ahead is 08:05:09 UTC, the same
  // instant as above.
  EXPECT_EQ(DateTime(2026, 12, 26, 16, 5, 9, 123, DateTimeKind::Local).ToUnixTimeMilliseconds(),
            1798272309123);
}

TEST(DateTimeTest, Rfc1123RoundTrip) {
  const DateTime utc(2026, 12, 26, 8, 5, 9, DateTimeKind::Utc);
  const std::string text = utc.ToString("R");
  EXPECT_EQ(text, "Sat, 26 Dec 2026 08:05:09 GMT");

  // Here the GMT in the text is understood as an offset, so the result is UTC and needs no shift.
  const DateTime adjusted = DateTime::Parse(text, DateTimeStyles::AdjustToUniversal);
  EXPECT_EQ(adjusted, utc);
  EXPECT_EQ(adjusted.Kind(), DateTimeKind::Utc);

  const DateTime exact = DateTime::ParseExact(text, "R");  // the quoted GMT is only a literal
  EXPECT_EQ(exact, utc);
  EXPECT_EQ(exact.Kind(), DateTimeKind::Unspecified);

  LocalZone zone("UTC-8");
  // Without a style, text that carries an offset is turned into local time, so 08:05:09 GMT reads
  // as 16:05:09.
  const DateTime local = DateTime::Parse(text);
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local, DateTime(2026, 12, 26, 16, 5, 9));
}

TEST(DateTimeTest, ParseTable) {
  struct Case {
    const char* text;
    DateTime expected;
    DateTimeKind kind;
  };
  // This style keeps the kind the text implies: UTC for "Z", "UTC" or "GMT", and unspecified when
  // no zone is given.
  const DateTimeStyles styles = DateTimeStyles::RoundtripKind;
  const Case cases[] = {
      {"2026-12-26", DateTime(2026, 12, 26), DateTimeKind::Unspecified},
      {"2026-12-26T08:05:09", DateTime(2026, 12, 26, 8, 5, 9), DateTimeKind::Unspecified},
      {" 2026-12-26 08:05:09 ", DateTime(2026, 12, 26, 8, 5, 9), DateTimeKind::Unspecified},
      {"2026/12/26 8:05:09", DateTime(2026, 12, 26, 8, 5, 9), DateTimeKind::Unspecified},
      {"2026/1/2 8:05 PM", DateTime(2026, 1, 2, 20, 5, 0), DateTimeKind::Unspecified},
      {"2026-12-26T08:05:09.1234567Z",
       DateTime(2026, 12, 26, 8, 5, 9, DateTimeKind::Utc).AddTicks(1234567), DateTimeKind::Utc},
      {"2026-12-26T08:05:09Z", DateTime(2026, 12, 26, 8, 5, 9), DateTimeKind::Utc},
      {"Sat, 26 Dec 2026 08:05:09 UTC", DateTime(2026, 12, 26, 8, 5, 9), DateTimeKind::Utc},
      {"26 December 2026 08:05:09 GMT", DateTime(2026, 12, 26, 8, 5, 9), DateTimeKind::Utc},
  };
  for (const Case& c : cases) {
    DateTime parsed;
    // Stops the test at the first failure, since the value and kind below mean nothing after a
    // failed parse.
    ASSERT_TRUE(DateTime::TryParse(c.text, parsed, styles)) << c.text;
    EXPECT_EQ(parsed, c.expected) << c.text;
    // Needs its own check because comparing two dates ignores their kind.
    EXPECT_EQ(parsed.Kind(), c.kind) << c.text;
  }
  // The offset is subtracted to reach UTC: 08:05:09.5 less eight hours is 00:05:09.5. In the next
  // case -01:30 adds an hour and a half, giving 09:35:09.
  EXPECT_EQ(DateTime::Parse("2026-12-26T08:05:09.5+08:00", DateTimeStyles::AdjustToUniversal),
            DateTime(2026, 12, 26, 0, 5, 9, 500));
  EXPECT_EQ(DateTime::Parse("26 Dec 2026 08:05:09 -0130", DateTimeStyles::AdjustToUniversal),
            DateTime(2026, 12, 26, 9, 35, 9));

  // The refused texts include a day that does not exist, an hour out of range, and a weekday that
  // contradicts the date, as 26 December 2026 is a Saturday. Leftover words and an hour of 13
  // combined with PM fail too.
  for (const char* bad :
       {"", "garbage", "2026-02-30", "2026-12-26T25:00", "Fri, 26 Dec 2026 08:05:09 GMT",
        "2026-12-26 08:05:09 nonsense", "2026-01-01 13:00 PM"}) {
    DateTime parsed;
    EXPECT_FALSE(DateTime::TryParse(bad, parsed)) << bad;
  }
  try {
    DateTime::Parse("garbage");
    FAIL() << "no exception";
  } catch (const FormatException& e) {
    EXPECT_EQ(e.Message(), "String was not recognized as a valid DateTime.");
  }
}

TEST(DateTimeTest, ParseExactTable) {
  // Formats without a date take today's, so the clock is fixed to make 15 June 2030 the expected
  // day.
  PinnedClock clock(DateTime(2030, 6, 15, 12, 0, 0, DateTimeKind::Utc));
  // With local time equal to UTC, adjusting to universal time leaves the parsed hours unchanged.
  LocalZone zone("UTC0");
  struct Case {
    const char* text;
    const char* format;
    DateTime expected;
  };
  // Fields missing beside a given date start at their lowest value, so "March 2026" is the 1st.
  // With "ss.FFF" the fraction is optional along with its point, and the two-digit year 26 is read
  // as 2026.
  const Case cases[] = {
      {"Sat, 26 Dec 2026 08:05:09 Z", "ddd, dd MMM yyyy HH:mm:ss Z",
       DateTime(2026, 12, 26, 8, 5, 9)},
      {"2026-12-26 08:05:09:1234567", "yyyy-MM-dd HH:mm:ss:fffffff",
       DateTime(2026, 12, 26, 8, 5, 9).AddTicks(1234567)},
      {"26/12/2026", "dd/MM/yyyy", DateTime(2026, 12, 26)},
      {"5.3.26", "d.M.yy", DateTime(2026, 3, 5)},
      {"8:05 PM", "h:mm tt", DateTime(2030, 6, 15, 20, 5, 0)},  // no date: today
      {"March 2026", "MMMM yyyy", DateTime(2026, 3, 1)},
      {"09.5", "ss.FFF", DateTime(2030, 6, 15, 0, 0, 9, 500)},
      {"09", "ss.FFF", DateTime(2030, 6, 15, 0, 0, 9)},
      {"2026-12-26T08:05:09.1234567Z", "o", DateTime(2026, 12, 26, 8, 5, 9).AddTicks(1234567)},
  };
  for (const Case& c : cases) {
    DateTime parsed;
    ASSERT_TRUE(
        DateTime::TryParseExact(c.text, c.format, parsed, DateTimeStyles::AdjustToUniversal))
        << c.text;
    EXPECT_EQ(parsed, c.expected) << c.text;
  }
  DateTime parsed;
  // An exact parse allows no trailing blank, no other field order and no weekday that disagrees
  // with the date.
  EXPECT_FALSE(DateTime::TryParseExact("2026-12-26 ", "yyyy-MM-dd", parsed));
  EXPECT_FALSE(DateTime::TryParseExact("26-12-2026", "yyyy-MM-dd", parsed));
  EXPECT_FALSE(DateTime::TryParseExact("Fri, 26 Dec 2026", "ddd, dd MMM yyyy", parsed));
  EXPECT_THROW(DateTime::ParseExact("x", "yyyy"), FormatException);
}

TEST(TimeSpanTest, TextForms) {
  struct Case {
    TimeSpan span;
    const char* format;
    const char* expected;
  };
  // Three arguments are hours, minutes and seconds; five start with days and end with
  // milliseconds. The default form and "c" print either seven fraction digits or none, "g" trims
  // them, and "G" prints the days and all seven digits. 1.5 ms is 15000 ticks, hence ".0015000".
  const Case cases[] = {
      {TimeSpan(1, 2, 3), "", "01:02:03"},
      {TimeSpan(1, 2, 3, 4, 500), "", "1.02:03:04.5000000"},
      {-TimeSpan(0, 0, 5), "", "-00:00:05"},
      {TimeSpan::FromMilliseconds(1.5), "c", "00:00:00.0015000"},
      {TimeSpan::Zero, "c", "00:00:00"},
      {TimeSpan(1, 2, 3), "g", "1:02:03"},
      {TimeSpan(1, 2, 3, 4, 500), "g", "1:2:03:04.5"},
      {TimeSpan(1, 2, 3, 4, 500), "G", "1:02:03:04.5000000"},
      {-TimeSpan(0, 1, 0), "g", "-0:01:00"},
      {TimeSpan(1, 2, 3, 4, 500), "hh\\:mm\\:ss", "02:03:04"},
      {TimeSpan(1, 2, 3, 4, 500), "dd'd 'h'h 'fff", "01d 2h 500"},
  };
  for (const Case& c : cases) {
    // An empty format in the table stands for the call without an argument.
    const std::string text = *c.format ? c.span.ToString(c.format) : c.span.ToString();
    EXPECT_EQ(text, c.expected) << c.format;
  }
  EXPECT_THROW(TimeSpan(1, 2, 3).ToString("hh:mm"), FormatException);  // unescaped ':'
}

TEST(TimeSpanTest, PartsTotalsAndLimits) {
  const TimeSpan span(1, 2, 3, 4, 500);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Minutes(), 3);
  EXPECT_EQ(span.Seconds(), 4);
  EXPECT_EQ(span.Milliseconds(), 500);
  // One day, two hours, three minutes and 4.5 seconds add up as 86400000 + 7200000 + 180000 +
  // 4500.
  EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 93784500.0);
  EXPECT_DOUBLE_EQ(span.TotalHours(), 26.0 + 3.0 / 60 + 4.5 / 3600);
  // Negating a span negates its parts as well, so they do not wrap round like a time of day.
  EXPECT_EQ((-span).Hours(), -2);
  EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15000000);
  EXPECT_EQ(TimeSpan::FromDays(0.5), TimeSpan(12, 0, 0));
  EXPECT_EQ((-span).Duration(), span);
  // This many days exceeds a 64-bit tick count, and the next line goes past the limit by a single
  // tick.
  EXPECT_THROW(TimeSpan::FromDays(1e20), OverflowException);
  EXPECT_THROW(TimeSpan::MaxValue + TimeSpan(1), OverflowException);
  // NaN is reported as a bad argument, not as an overflow.
  EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), ArgumentException);
}

}  // namespace
}  // namespace alder
