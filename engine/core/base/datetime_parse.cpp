// DateTime::Parse and ParseExact.
#include <cctype>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/datetime_culture.hpp"
#include "engine/core/base/exceptions.hpp"

namespace alder {

namespace {

using detail::DateTimeCulture;
constexpr const char* kNotDateTime = "String was not recognized as a valid DateTime.";

// What the text said; -1 where it said nothing.
struct Fields {
  int year = -1;
  int month = -1;
  int day = -1;
  // Time parts start at zero rather than -1, so text with only a date means midnight.
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::int64_t fraction = 0;  // ticks
  int designator = -1;        // 0 AM, 1 PM
  int dayOfWeek = -1;
  bool hasZone = false;
  // True only for a named zone such as Z or GMT. "+00:00" sets hasZone but not this, and
  // RoundtripKind treats the two differently. When it is set, offsetTicks stays 0.
  bool utc = false;
  std::int64_t offsetTicks = 0;
};

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A cursor over the text. A failed Match, MatchIgnoreCase or Name leaves the position alone, but
// Digits, Fraction and Offset may already have moved it, so a caller that wants to try another
// reading works on a copy or starts again. Copies are cheap, being a view and an index. The viewed
// text must outlive the scanner.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : _text(text) {}

  bool AtEnd() const { return _pos == _text.size(); }
  // The zero at the end lets callers test the next character without asking AtEnd first.
  char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }
  void Advance() { ++_pos; }

  bool Match(char c) {
    if (Peek() != c) return false;
    ++_pos;
    return true;
  }
  bool MatchIgnoreCase(std::string_view word) {
    // Keeps the loop below from reading past the end of the text.
    if (_text.size() - _pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (Lower(_text[_pos + i]) != Lower(word[i])) return false;
    _pos += word.size();
    return true;
  }
  bool SkipBlanks() {
    const std::size_t start = _pos;
    while (!AtEnd() && IsBlank(_text[_pos])) ++_pos;
    return _pos != start;
  }

  // Between `min` and `max` digits.
  bool Digits(int min, int max, int& value) {
    // Takes as many digits as max allows and never gives any back: "1226" read with a maximum of 2
    // yields 12 and leaves "26". value is overwritten even when the read fails.
    value = 0;
    int count = 0;
    while (count < max && !AtEnd() && IsDigit(_text[_pos])) {
      value = value * 10 + (_text[_pos++] - '0');
      ++count;
    }
    return count >= min;
  }

  // A fraction of a second: up to `max` digits (extra digits past seven are read and dropped).
  bool Fraction(int min, int max, std::int64_t& ticks) {
    ticks = 0;
    int count = 0;
    while (count < max && !AtEnd() && IsDigit(_text[_pos])) {
      if (count < 7) ticks = ticks * 10 + (_text[_pos] - '0');
      ++_pos;
      ++count;
    }
    // Scales a short fraction up to ticks: ".5" is 5 after one digit, and six more factors of ten
    // make it 5000000, half a second.
    for (int i = count; i < 7; ++i) ticks *= 10;
    return count >= min;
  }

  // One of the names, whole (`abbreviated`: its first three letters), in any letter case.
  template <std::size_t N>
  bool Name(const std::string_view (&names)[N], bool abbreviated, int& index) {
    for (std::size_t i = 0; i < N; ++i) {
      if (MatchIgnoreCase(abbreviated ? names[i].substr(0, 3) : names[i])) {
        index = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }
  // A full name or its abbreviation, whichever the text has.
  template <std::size_t N>
  bool AnyName(const std::string_view (&names)[N], int& index) {
    // The full name is tried first, since the short form would match the "Sun" of "Sunday" and
    // leave "day" behind.
    return Name(names, false, index) || Name(names, true, index);
  }

  // "+hh:mm", "+hhmm" or "+hh" (`minDigits` 1 allows "+h").
  bool Offset(std::int64_t& ticks, int minHourDigits = 2, bool minutes = true) {
    const char sign = Peek();
    if (sign != '+' && sign != '-') return false;
    Advance();
    int hours = 0;
    int mins = 0;
    if (!Digits(minHourDigits, 2, hours) || hours > 14) return false;
    if (minutes) {
      const bool colon = Match(':');
      // After a colon two minute digits are required; without one they are read only if a digit
      // follows. "+0830" therefore gives 8 and 30, and "+08" leaves the minutes at zero.
      if ((colon || IsDigit(Peek())) && (!Digits(2, 2, mins) || mins > 59)) return false;
    }
    // The sign covers hours and minutes together, so "-03:30" is -210 minutes and not -150.
    ticks = (hours * 60LL + mins) * TimeSpan::TicksPerMinute * (sign == '-' ? -1 : 1);
    return true;
  }

 private:
  std::string_view _text;
  std::size_t _pos = 0;
};

int RepeatCount(std::string_view format, std::size_t pos) {
  std::size_t end = pos;
  while (end < format.size() && format[end] == format[pos]) ++end;
  return static_cast<int>(end - pos);
}

// "Z", "GMT" or "UTC", as a zone.
bool UtcName(Scanner& s) {
  return s.MatchIgnoreCase("GMT") || s.MatchIgnoreCase("UTC") || s.Match('Z') || s.Match('z');
}

bool Designator(Scanner& s, bool full, int& designator) {
  if (full) {
    if (s.MatchIgnoreCase(DateTimeCulture::AM))
      designator = 0;
    else if (s.MatchIgnoreCase(DateTimeCulture::PM))
      designator = 1;
    else
      return false;
    return true;
  }
  if (s.MatchIgnoreCase(DateTimeCulture::AM.substr(0, 1)))
    designator = 0;
  else if (s.MatchIgnoreCase(DateTimeCulture::PM.substr(0, 1)))
    designator = 1;
  else
    return false;
  return true;
}

bool ReadTime(Scanner& s, Fields& f) {
  // Only the shape is checked here. "25:00" passes and is turned down later by Build, once any AM
  // or PM is known.
  if (!s.Digits(1, 2, f.hour) || !s.Match(':') || !s.Digits(2, 2, f.minute)) return false;
  if (s.Match(':')) {
    if (!s.Digits(2, 2, f.second)) return false;
    if ((s.Match('.') || s.Match(',')) && !s.Fraction(1, 64, f.fraction)) return false;
  }
  // Looks past the blanks on a copy, so that if no AM or PM follows, the scanner still stands
  // right after the time.
  Scanner probe = s;
  probe.SkipBlanks();
  if (Designator(probe, true, f.designator)) s = probe;
  return true;
}

bool ReadZone(Scanner& s, Fields& f) {
  s.SkipBlanks();
  // A missing zone is a success and leaves hasZone false; Build then goes by the styles.
  if (s.AtEnd()) return true;
  if (UtcName(s)) {
    f.hasZone = f.utc = true;
    return true;
  }
  if (s.Offset(f.offsetTicks)) {
    f.hasZone = true;
    return true;
  }
  return false;
}

// ISO 8601, the general form and RFC 1123; see DateTime::Parse.
bool ParseGeneral(std::string_view text, Fields& f) {
  Scanner s(text);
  s.SkipBlanks();
  // The first character picks the form: a letter must begin a day name, and a digit leads to one
  // of the two forms tried below.
  if (std::isalpha(static_cast<unsigned char>(s.Peek()))) {
    if (!s.AnyName(DateTimeCulture::DayNames, f.dayOfWeek)) return false;
    s.Match(',');
    s.SkipBlanks();
    if (!s.Digits(1, 2, f.day) || !s.SkipBlanks() ||
        !s.AnyName(DateTimeCulture::MonthNames, f.month) || !s.SkipBlanks() ||
        !s.Digits(4, 4, f.year))
      return false;
    // Name indexes start at 0 and months at 1.
    ++f.month;
    // A time is read only if a digit comes next; otherwise what follows, such as "GMT", is left
    // for ReadZone.
    if (s.SkipBlanks() && IsDigit(s.Peek()) && !ReadTime(s, f)) return false;
  } else if (IsDigit(s.Peek())) {
    if (!s.Digits(1, 2, f.day)) return false;
    if (s.SkipBlanks() && s.AnyName(DateTimeCulture::MonthNames, f.month)) {  // "26 Dec 2026 ..."
      ++f.month;
      if (!s.SkipBlanks() || !s.Digits(4, 4, f.year)) return false;
      if (s.SkipBlanks() && IsDigit(s.Peek()) && !ReadTime(s, f)) return false;
    } else {
      // For "2026-12-26" the attempt above took "20" as a day and found no month name, so reading
      // restarts from the beginning with a four-digit year.
      s = Scanner(text);
      s.SkipBlanks();
      f.day = -1;
      if (!s.Digits(4, 4, f.year)) return false;
      const char separator = s.Peek();
      if (separator != '-' && separator != '/') return false;
      s.Advance();
      // The second separator must equal the first, so "2026-12/26" is refused.
      if (!s.Digits(1, 2, f.month) || !s.Match(separator) || !s.Digits(1, 2, f.day)) return false;
      const bool t = s.Match('T');
      // After a 'T' a time is required. After a blank it is optional, so a zone may follow the
      // date directly.
      if ((t || (s.SkipBlanks() && IsDigit(s.Peek()))) && !ReadTime(s, f)) return false;
    }
  } else {
    return false;
  }
  if (!ReadZone(s, f)) return false;
  s.SkipBlanks();
  return s.AtEnd();
}

// Matches a literal character of the format; a blank matches exactly one blank.
bool Literal(Scanner& s, char c) { return s.Match(c); }

// Walks the format and the text side by side with no backtracking. step is how much of the format
// a pass uses up: the whole run of a repeated letter unless a case sets it otherwise. If a part
// occurs twice, the later one wins, and apart from the year's century, values are left for Build
// to check.
bool ParseExactFields(std::string_view text, std::string_view format, Fields& f) {
  Scanner s(text);
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    const int n = RepeatCount(format, i);
    int step = n;
    int value = 0;
    switch (c) {
      case 'y':
        // "y" takes one or two digits and "yy" exactly two; longer runs take exactly as many
        // digits as they have letters.
        if (!s.Digits(n == 1 ? 1 : n <= 2 ? 2 : n, n <= 2 ? 2 : n, value)) return false;
        // Two-digit years up to 49 are 20xx, as in the managed calendar's default.
        f.year = n <= 2 ? (value < 50 ? 2000 + value : 1900 + value) : value;
        break;
      case 'M':
        if (n <= 2) {
          // Being greedy matters when nothing separates the parts: "yyyyMd" reads "2026112" as
          // month 11, day 2.
          if (!s.Digits(n == 1 ? 1 : 2, 2, f.month)) return false;
        } else {
          if (!s.Name(DateTimeCulture::MonthNames, n == 3, f.month)) return false;
          ++f.month;
        }
        break;
      case 'd':
        if (n <= 2) {
          if (!s.Digits(n == 1 ? 1 : 2, 2, f.day)) return false;
        } else if (!s.Name(DateTimeCulture::DayNames, n == 3, f.dayOfWeek)) {
          return false;
        }
        break;
      case 'h':
      case 'H':
      case 'm':
      case 's': {
        if (!s.Digits(n == 1 ? 1 : 2, 2, value)) return false;
        // 'h' and 'H' fill the same field; a 12-hour value is adjusted in Build if a designator
        // was read.
        int& field = c == 'm' ? f.minute : c == 's' ? f.second : f.hour;
        field = value;
        break;
      }
      case 'f':
      case 'F':
        // 'f' needs exactly n digits, while 'F' accepts fewer or none.
        if (n > 7 || !s.Fraction(c == 'f' ? n : 0, n, f.fraction)) return false;
        break;
      case 't':
        if (!Designator(s, n > 1, f.designator)) return false;
        break;
      case 'z':
        // One 'z' allows a single hour digit, and minutes are read only from "zzz" on.
        if (!s.Offset(f.offsetTicks, n == 1 ? 1 : 2, n >= 3)) return false;
        f.hasZone = true;
        break;
      case 'K':
        step = 1;
        // Text with no zone at all also passes, matching what the formatter writes for
        // Unspecified.
        if (UtcName(s))
          f.hasZone = f.utc = true;
        else if (s.Offset(f.offsetTicks))
          f.hasZone = true;
        break;
      case 'Z':
        // Unquoted, 'Z' stands for a UTC zone name ("Z" or "GMT"), as in the managed parser;
        // quote it to match the letter alone.
        step = 1;
        if (!UtcName(s)) return false;
        f.hasZone = f.utc = true;
        break;
      case 'g':
        // The result is ignored on purpose of the grammar: the era may be absent and carries no
        // value.
        s.MatchIgnoreCase(DateTimeCulture::Era);
        break;
      case ':':
        step = 1;
        if (!Literal(s, DateTimeCulture::TimeSeparator)) return false;
        break;
      case '/':
        step = 1;
        if (!Literal(s, DateTimeCulture::DateSeparator)) return false;
        break;
      case '\'':
      case '"': {
        std::size_t j = i + 1;
        for (; j < format.size() && format[j] != c; ++j) {
          // Moves from the backslash to the character it protects, which is then matched like any
          // other.
          if (format[j] == '\\' && ++j == format.size()) return false;
          if (!Literal(s, format[j])) return false;
        }
        if (j == format.size()) return false;
        // Counts both quotes: for 'T' at i = 0, j ends at 2 and the step is 3.
        step = static_cast<int>(j - i + 1);
        break;
      }
      case '%':
        step = 1;
        break;
      case '\\':
        if (i + 1 >= format.size() || !Literal(s, format[i + 1])) return false;
        step = 2;
        break;
      default:
        step = 1;
        if (!Literal(s, c)) {
          // "ss.FFF" also reads "05": an optional fraction takes its decimal point with it.
          if (c == '.' && i + 1 < format.size() && format[i + 1] == 'F') break;
          return false;
        }
        break;
    }
    i += static_cast<std::size_t>(step);
  }
  // Text left over after the format runs out is a mismatch.
  return s.AtEnd();
}

bool Build(Fields f, DateTimeStyles styles, DateTime& result) {
  if (f.year < 0 && f.month < 0 && f.day < 0) {
    // Read once, so year, month and day come from the same moment even around midnight.
    const DateTime today = DateTime::Now();
    f.year = today.Year();
    f.month = today.Month();
    f.day = today.Day();
  } else {
    if (f.year < 0) f.year = DateTime::Now().Year();
    if (f.month < 0) f.month = 1;
    if (f.day < 0) f.day = 1;
  }
  // Returns false before DaysInMonth is called, since that throws for a bad month and the Try
  // methods report failure by their result.
  if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12) return false;
  if (f.day < 1 || f.day > DateTime::DaysInMonth(f.year, f.month)) return false;
  if (f.designator >= 0) {
    if (f.hour > 12) return false;
    // 12 AM becomes 0 and 12 PM stays 12, while 5 PM becomes 17.
    if (f.designator == 0 && f.hour == 12) f.hour = 0;
    if (f.designator == 1 && f.hour < 12) f.hour += 12;
  }
  if (f.hour > 23 || f.minute > 59 || f.second > 59) return false;

  const std::int64_t ticks = DaysFromCivil(f.year, f.month, f.day) * TimeSpan::TicksPerDay +
                             f.hour * TimeSpan::TicksPerHour + f.minute * TimeSpan::TicksPerMinute +
                             f.second * TimeSpan::TicksPerSecond + f.fraction;
  // The day name is checked against the date as written, before any zone shift could move it to a
  // neighboring day.
  if (f.dayOfWeek >= 0 && static_cast<int>(DateTime(ticks).DayOfWeek()) != f.dayOfWeek)
    return false;

  const bool toUtc = HasStyle(styles, DateTimeStyles::AdjustToUniversal);
  if (f.hasZone) {
    const std::int64_t utc = ticks - f.offsetTicks;
    // "0001-01-01T00:00+08:00" would fall before the first tick, so it is refused here rather than
    // by an exception from the constructor.
    if (utc < 0 || utc > DateTime::MaxTicks) return false;
    const DateTime instant(utc, DateTimeKind::Utc);
    // With RoundtripKind, "Z" keeps Kind Utc, while a numeric offset, even "+00:00", still ends up
    // in local time.
    result = toUtc || (f.utc && HasStyle(styles, DateTimeStyles::RoundtripKind))
                 ? instant
                 : instant.ToLocalTime();
  } else if (HasStyle(styles, DateTimeStyles::AssumeUniversal)) {
    const DateTime instant(ticks, DateTimeKind::Utc);
    result = toUtc ? instant : instant.ToLocalTime();
  } else if (HasStyle(styles, DateTimeStyles::AssumeLocal)) {
    const DateTime local(ticks, DateTimeKind::Local);
    result = toUtc ? local.ToUniversalTime() : local;
  } else {
    // With no zone and no assumption there is nothing to convert from, so AdjustToUniversal on its
    // own changes nothing here.
    result = DateTime(ticks, DateTimeKind::Unspecified);
  }
  return true;
}

}  // namespace

bool DateTime::TryParse(std::string_view text, DateTime& result, DateTimeStyles styles) {
  Fields fields;
  // result is assigned only once all checks have passed, so on failure it keeps the caller's
  // value.
  return ParseGeneral(text, fields) && Build(fields, styles, result);
}

DateTime DateTime::Parse(std::string_view text, DateTimeStyles styles) {
  DateTime result;
  if (!TryParse(text, result, styles)) throw FormatException(kNotDateTime);
  return result;
}

bool DateTime::TryParseExact(std::string_view text, std::string_view format, DateTime& result,
                             DateTimeStyles styles) {
  if (format.empty()) return false;
  if (format.size() == 1) {
    const std::optional<std::string_view> pattern = detail::StandardDatePattern(format[0]);
    if (!pattern) return false;
    // Expanded first, so ParseExactFields deals only with custom patterns.
    format = *pattern;
  }
  Fields fields;
  return ParseExactFields(text, format, fields) && Build(fields, styles, result);
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format,
                              DateTimeStyles styles) {
  DateTime result;
  if (!TryParseExact(text, format, result, styles)) throw FormatException(kNotDateTime);
  return result;
}

}  // namespace alder
