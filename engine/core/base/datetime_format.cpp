// DateTime::ToString: the standard and custom date formats.
#include <string>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/datetime_culture.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_messages.hpp"

namespace alder {

namespace detail {

// Case matters for some letters and not for others: 'd' and 'D' differ, while 'o' and 'O' are the
// same. The views point at string literals, so they stay valid for the whole run.
std::optional<std::string_view> StandardDatePattern(char letter) {
  switch (letter) {
    case 'd':
      return "yyyy/M/d";
    case 'D':
      return "dddd, dd MMMM yyyy";
    case 'f':
      return "dddd, dd MMMM yyyy H:mm";
    case 'F':
    case 'U':
      return "dddd, dd MMMM yyyy H:mm:ss";
    case 'g':
      return "yyyy/M/d H:mm";
    case 'G':
      return "yyyy/M/d H:mm:ss";
    case 'm':
    case 'M':
      return "MMMM dd";
    case 'o':
    case 'O':
      // K ends the text with Z for Utc, an offset for Local and nothing for Unspecified, which
      // lets the kind be recovered with RoundtripKind.
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
      return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
      return "H:mm";
    case 'T':
      return "H:mm:ss";
    case 'u':
      // The Z is quoted, so it is written whatever the kind, and ParseExact matches it as a plain
      // letter without treating the value as UTC.
      return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'y':
    case 'Y':
      return "yyyy MMMM";
    default:
      return std::nullopt;
  }
}

}  // namespace detail

namespace {

using detail::DateTimeCulture;
constexpr const char* kBadFormat = StandardMessage::BadFormat;

int RepeatCount(std::string_view format, std::size_t pos) {
  std::size_t end = pos;
  while (end < format.size() && format[end] == format[pos]) ++end;
  return static_cast<int>(end - pos);
}

// width is a minimum: 5 at width 2 gives "05", and 123 at width 2 stays "123". The value must not
// be negative, because the zeros would land before the sign.
void AppendDigits(std::string& out, long long value, int width) {
  const std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width)
    out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}

void AppendOffset(std::string& out, TimeSpan offset, int length) {
  long long minutes = offset.Ticks() / TimeSpan::TicksPerMinute;
  out += minutes < 0 ? '-' : '+';
  // The sign is already written, so it is dropped before the split; otherwise / and % would both
  // yield negative parts. -210 minutes gives "-3", "-03" or "-03:30" for lengths 1, 2 and 3.
  if (minutes < 0) minutes = -minutes;
  AppendDigits(out, minutes / 60, length == 1 ? 1 : 2);
  if (length >= 3) {
    out += ':';
    AppendDigits(out, minutes % 60, 2);
  }
}

// Copies a quoted literal starting at format[pos]; a backslash inside escapes the next character.
std::size_t AppendQuoted(std::string& out, std::string_view format, std::size_t pos) {
  const char quote = format[pos++];
  while (pos < format.size() && format[pos] != quote) {
    if (format[pos] == '\\') {
      // A backslash at the very end has nothing to escape.
      if (++pos == format.size()) throw FormatException(kBadFormat);
    }
    out += format[pos++];
  }
  if (pos == format.size()) throw FormatException(kBadFormat);
  // The position just past the closing quote, where the caller resumes.
  return pos + 1;
}

std::string FormatCustom(const DateTime& value, std::string_view format) {
  std::string out;
  out.reserve(format.size() + 16);
  const int year = value.Year();
  const int month = value.Month();
  const int day = value.Day();
  const int hour = value.Hour();
  const std::int64_t fraction = value.Ticks() % TimeSpan::TicksPerSecond;

  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    // The number of format characters this pass uses up. Specifiers that can repeat replace it
    // with their run length; the others are handled one character at a time.
    int n = 1;
    switch (c) {
      case 'g':
        n = RepeatCount(format, i);
        out += DateTimeCulture::Era;
        break;
      case 'h':
        n = RepeatCount(format, i);
        // Midnight and noon both show as 12, and 13 shows as 1.
        AppendDigits(out, hour % 12 == 0 ? 12 : hour % 12, n == 1 ? 1 : 2);
        break;
      case 'H':
        n = RepeatCount(format, i);
        AppendDigits(out, hour, n == 1 ? 1 : 2);
        break;
      case 'm':
        n = RepeatCount(format, i);
        AppendDigits(out, value.Minute(), n == 1 ? 1 : 2);
        break;
      case 's':
        n = RepeatCount(format, i);
        AppendDigits(out, value.Second(), n == 1 ? 1 : 2);
        break;
      case 'f':
      case 'F': {
        n = RepeatCount(format, i);
        if (n > 7) throw FormatException(kBadFormat);
        std::int64_t digits = fraction;
        // Cuts digits off without rounding: 1234567 ticks at three digits gives 123. AppendDigits
        // then restores leading zeros, so 50000 ticks becomes 5 and prints "005".
        for (int k = n; k < 7; ++k) digits /= 10;
        std::string text;
        AppendDigits(text, digits, n);
        if (c == 'F') {
          while (!text.empty() && text.back() == '0') text.pop_back();
          // An all-zero 'F' fraction takes its decimal point with it.
          if (text.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += text;
        break;
      }
      case 't': {
        n = RepeatCount(format, i);
        const std::string_view designator = hour < 12 ? DateTimeCulture::AM : DateTimeCulture::PM;
        out += n == 1 ? designator.substr(0, 1) : designator;
        break;
      }
      case 'd':
        n = RepeatCount(format, i);
        if (n <= 2)
          AppendDigits(out, day, n);
        else if (n == 3)
          out += DateTimeCulture::DayNames[static_cast<int>(value.DayOfWeek())].substr(0, 3);
        else
          out += DateTimeCulture::DayNames[static_cast<int>(value.DayOfWeek())];
        break;
      case 'M':
        n = RepeatCount(format, i);
        if (n <= 2)
          AppendDigits(out, month, n);
        else if (n == 3)
          out += DateTimeCulture::MonthNames[month - 1].substr(0, 3);
        else
          out += DateTimeCulture::MonthNames[month - 1];
        break;
      case 'y':
        n = RepeatCount(format, i);
        // Up to two letters give the year within its century, so 2005 is "5" or "05". Longer runs
        // give the full year, padded to at least that many digits.
        if (n <= 2)
          AppendDigits(out, year % 100, n);
        else
          AppendDigits(out, year, n);
        break;
      case 'z':
        n = RepeatCount(format, i);
        // Only Utc gets a zero offset directly; Unspecified is treated like Local here, whereas K
        // writes nothing for it.
        AppendOffset(
            out,
            value.Kind() == DateTimeKind::Utc ? TimeSpan::Zero : DateTime::GetLocalUtcOffset(value),
            n);
        break;
      case 'K':
        if (value.Kind() == DateTimeKind::Utc)
          out += 'Z';
        else if (value.Kind() == DateTimeKind::Local)
          AppendOffset(out, DateTime::GetLocalUtcOffset(value), 3);
        break;
      case ':':
        out += DateTimeCulture::TimeSeparator;
        break;
      case '/':
        out += DateTimeCulture::DateSeparator;
        break;
      case '\'':
      case '"':
        i = AppendQuoted(out, format, i);
        // i already points past the literal, so the shared step at the bottom must be skipped.
        continue;
      case '%':
        // "%d": one specifier on its own; "%%" has no meaning.
        if (i + 1 >= format.size() || format[i + 1] == '%') throw FormatException(kBadFormat);
        // Only the '%' is used up, and the next pass reads the specifier. It makes the format two
        // characters long, so "%d" gives the day number where "d" alone would be the standard
        // short date.
        break;
      case '\\':
        if (i + 1 >= format.size()) throw FormatException(kBadFormat);
        out += format[i + 1];
        // Uses up the backslash and the character it protects.
        n = 2;
        break;
      default:
        out += c;
        break;
    }
    i += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace

std::string DateTime::ToString() const {
  // The optional can be dereferenced without a test because 'G' is in the table.
  return FormatCustom(*this, *detail::StandardDatePattern('G'));
}

std::string DateTime::ToString(std::string_view format) const {
  if (format.empty()) return ToString();
  if (format.size() == 1) {
    const std::optional<std::string_view> pattern = detail::StandardDatePattern(format[0]);
    if (!pattern) throw FormatException(kBadFormat);
    // The 'U' pattern carries no zone, so the value itself has to be moved to UTC first.
    return FormatCustom(format[0] == 'U' ? ToUniversalTime() : *this, *pattern);
  }
  return FormatCustom(*this, format);
}

}  // namespace alder
