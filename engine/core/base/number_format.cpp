/*
 * Writes numbers by turning them into a string of decimal digits with a scale, rounding that
 * string, and laying it out. The entry points at the end build a Number, and ParseStandard then
 * decides between the one-letter layouts and Custom, which interprets a pattern. Rounding works on
 * decimal digits, not on the binary value, and must precede layout because a carry can change the
 * scale. The layout code relies on Normalize having removed trailing zeros and on empty digits
 * meaning zero. Hexadecimal output alone bypasses the digits and uses the raw bits.
 */
#include "engine/core/base/number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/base/exceptions.hpp"

namespace alder::detail {

namespace {

constexpr const char* kBadSpecifier = "Format specifier was invalid.";
constexpr int kDoubleDigits = 15;
constexpr int kSingleDigits = 7;

// value = 0.d1d2d3... x 10^scale; no trailing zeros; empty digits for zero.
struct Number {
  // 1234.5 is "12345" with scale 4, and 0.05 is "5" with scale -1.
  std::string digits;
  int scale = 0;
  bool negative = false;
  bool integer = false;
};

// Dropping zeros from the right leaves the scale alone, because it is counted from the first
// digit: 1200 is "12" with scale 4. Zero gets scale 0 so that later arithmetic starts from a fixed
// point.
void Normalize(Number& n) {
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  if (n.digits.empty()) n.scale = 0;
}

Number FromMagnitude(std::uint64_t magnitude, bool negative) {
  Number n;
  n.integer = true;
  n.negative = negative && magnitude != 0;
  if (magnitude == 0) return n;
  char buf[24];
  auto end = std::to_chars(buf, buf + sizeof buf, magnitude).ptr;
  n.digits.assign(buf, end);
  // Must be taken before Normalize, while the length still counts the trailing zeros.
  n.scale = static_cast<int>(n.digits.size());
  Normalize(n);
  return n;
}

// Reads std::to_chars' scientific form: "-1.2345e+02", "1e-05", "0e+00".
Number FromScientific(std::string_view text) {
  Number n;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    n.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i)
    if (text[i] != '.') n.digits += text[i];
  int exponent = 0;
  if (i < text.size()) {
    ++i;
    // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over here.
    if (text[i] == '+') ++i;
    std::from_chars(text.data() + i, text.data() + text.size(), exponent);
  }
  // Only a zero value has a leading zero in this form, so this leaves its digits empty.
  std::size_t lead = 0;
  while (lead < n.digits.size() && n.digits[lead] == '0') ++lead;
  n.digits.erase(0, lead);
  // Scientific form has one digit before the point and Number has none, hence the extra one:
  // "1.2345e+02" becomes "12345" with scale 3.
  n.scale = exponent + 1;
  Normalize(n);
  return n;
}

// `significant` <= 0 asks for the shortest text that reads back to the same value.
template <class Float>
Number FromFloat(Float value, int significant) {
  char buf[64];
  // The precision of std::to_chars counts digits after the point, so one is taken off for the
  // digit before it. At 15 digits, 1.005 comes out as exactly "1005", and later rounding sees a
  // real 5.
  std::to_chars_result r =
      significant > 0 ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                      significant - 1)
                      : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  Number n = FromScientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  // Taken from the sign bit so that negative zero keeps its sign; RoundNumber and Custom clear it
  // where a zero should show none.
  n.negative = std::signbit(value);
  return n;
}

// Keeps the first `pos` digits, rounding half away from zero. A result of zero has no sign.
void RoundNumber(Number& n, int pos) {
  const int size = static_cast<int>(n.digits.size());
  // The first digit lies at least two places beyond the last one kept, so the value cannot round
  // up to a unit: 0.007 to one decimal gives position -1 and becomes zero.
  if (pos < 0) {
    n.digits.clear();
  } else if (pos < size) {
    int i = pos;
    // Position 0 still looks at the first digit: 0.07 to one decimal turns "7" into "1" and raises
    // the scale, giving 0.1.
    if (n.digits[static_cast<std::size_t>(pos)] >= '5') {
      while (i > 0 && n.digits[static_cast<std::size_t>(i - 1)] == '9') --i;
      if (i > 0) {
        ++n.digits[static_cast<std::size_t>(i - 1)];
      } else {
        // Every kept digit was a 9, or none was kept, so the carry makes a new leading 1. 9.96 to
        // one decimal goes from "996" with scale 1 to "1" with scale 2, which is 10.0.
        ++n.scale;
        n.digits[0] = '1';
        i = 1;
      }
    }
    n.digits.resize(static_cast<std::size_t>(i));
  }
  // Cutting can expose zeros at the end, as when "1004" is cut to three digits, so the digits are
  // normalized again.
  Normalize(n);
  if (n.digits.empty()) n.negative = false;
}

// Positions outside the stored digits read as zero. This restores stripped trailing zeros and
// supplies the zeros after the point in 0.05, where Fixed starts at index -1.
char DigitAt(const Number& n, int index) {
  return index >= 0 && index < static_cast<int>(n.digits.size())
             ? n.digits[static_cast<std::size_t>(index)]
             : '0';
}

void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool plusSign) {
  out += letter;
  if (exponent < 0) {
    out += '-';
    exponent = -exponent;
  } else if (plusSign) {
    out += '+';
  }
  std::string digits = std::to_string(exponent);
  if (static_cast<int>(digits.size()) < minDigits)
    out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
  out += digits;
}

// The integer part with `precision` decimals (F, N and P).
std::string Fixed(Number n, int precision, bool grouped) {
  // Integer digits plus decimals is the count of digits to keep. The loops below must read the
  // scale after this call, since a carry may have raised it.
  RoundNumber(n, n.scale + precision);
  std::string out;
  if (n.negative) out += '-';
  if (n.scale > 0) {
    for (int i = 0; i < n.scale; ++i) {
      out += DigitAt(n, i);
      // Counts the integer digits still to come, so a comma falls where a multiple of three is
      // left: 1234567 gives "1,234,567".
      const int remaining = n.scale - 1 - i;
      if (grouped && remaining > 0 && remaining % 3 == 0) out += ',';
    }
  } else {
    out += '0';
  }
  if (precision > 0) {
    out += '.';
    for (int i = 0; i < precision; ++i) out += DigitAt(n, n.scale + i);
  }
  return out;
}

std::string Scientific(Number n, int precision, char letter) {
  RoundNumber(n, precision + 1);
  std::string out;
  if (n.negative) out += '-';
  out += DigitAt(n, 0);
  if (precision > 0) {
    out += '.';
    for (int i = 1; i <= precision; ++i) out += DigitAt(n, i);
  }
  // Zero has scale 0, which would give exponent -1, so it is forced to 0. For 1234.5 with two
  // decimals, "123" and scale 4 give "1.23E+003".
  AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, letter, 3, true);
  return out;
}

// G: plain digits unless the exponent is at least `maxDigits` or below -4.
std::string General(const Number& n, int maxDigits, char letter) {
  int digPos = n.scale;
  bool scientific = false;
  // The scale is one more than the exponent, so -3 is still plain: 0.0001 has scale -3, while
  // 0.00001 has scale -4 and becomes "1E-05".
  if (digPos > maxDigits || digPos < -3) {
    digPos = 1;
    scientific = true;
  }
  std::string out;
  if (n.negative) out += '-';
  std::size_t index = 0;
  if (digPos > 0) {
    for (; digPos > 0; --digPos) out += index < n.digits.size() ? n.digits[index++] : '0';
  } else {
    out += '0';
  }
  // After the integer loop `digPos` is zero or negative, and a negative value is the number of
  // zeros owed between the point and the first digit.
  if (index < n.digits.size() || digPos < 0) {
    out += '.';
    for (; digPos < 0; ++digPos) out += '0';
    out.append(n.digits, index);
  }
  if (scientific) AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, letter, 2, true);
  return out;
}

// A custom pattern's section: the one asked for, or the first when it is absent or empty.
struct Section {
  std::string_view text;
  int index = 0;
};

// The returned index names the section really used, which may be 0 although another was wanted;
// Custom bases its sign and its retry on it. The loop runs one step past the text so that the last
// section is closed like the others.
Section FindSection(std::string_view format, int wanted) {
  int current = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= format.size(); ++i) {
    const bool end = i == format.size();
    if (!end) {
      const char c = format[i];
      // Quoted and backslashed characters are skipped so that a ';' among them does not split the
      // pattern.
      if (c == '\'' || c == '"') {
        while (++i < format.size() && format[i] != c) {
        }
        continue;
      }
      if (c == '\\') {
        ++i;
        continue;
      }
      if (c != ';') continue;
    }
    if (current == wanted) {
      std::string_view text = format.substr(start, i - start);
      if (!text.empty() || wanted == 0) return {text, wanted};
      break;
    }
    if (end) break;
    ++current;
    start = i + 1;
  }
  // Reached when an unclosed quote or a final backslash carries the index past the closing step.
  // No separator was met before that, so the whole text is the first section.
  if (wanted == 0) return {format, 0};
  return FindSection(format, 0);
}

bool IsPerMille(std::string_view text, std::size_t i) {
  // Compares the three UTF-8 bytes of the per mille sign; substr shortens itself near the end of
  // the text.
  return text.substr(i, 3) == "\xE2\x80\xB0";
}

struct Pattern {
  int digitCount = 0;
  // Placeholders before the point. `firstDigit` is the index of the first '0' placeholder and
  // `lastDigit` is one past the last: "#,##0.00" gives a point at 4, first 3 and last 6.
  int decimalPos = -1;
  int firstDigit = 0x7FFFFFFF;
  int lastDigit = 0;
  int scaleAdjust = 0;
  bool scientific = false;
  bool grouped = false;
};

Pattern Analyze(std::string_view text) {
  Pattern p;
  int thousandPos = -1;
  int thousandCount = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '#':
        ++p.digitCount;
        break;
      case '0':
        if (p.firstDigit == 0x7FFFFFFF) p.firstDigit = p.digitCount;
        ++p.digitCount;
        p.lastDigit = p.digitCount;
        break;
      case '.':
        if (p.decimalPos < 0) p.decimalPos = p.digitCount;
        break;
      case ',':
        // A comma has meaning only after a placeholder and before the point. Neighbouring commas
        // form a run that is counted; a comma after further placeholders proves that the earlier
        // run stood between digits, which means grouping.
        if (p.digitCount > 0 && p.decimalPos < 0) {
          if (thousandPos >= 0) {
            if (thousandPos == p.digitCount) {
              ++thousandCount;
              break;
            }
            p.grouped = true;
          }
          thousandPos = p.digitCount;
          thousandCount = 1;
        }
        break;
      case '%':
        p.scaleAdjust += 2;
        break;
      case '\'':
      case '"':
        while (++i < text.size() && text[i] != c) {
        }
        break;
      case '\\':
        ++i;
        break;
      case 'E':
      case 'e':
        // The letter starts an exponent only when a zero follows, directly or after a sign.
        // Otherwise it is literal text.
        if ((i + 1 < text.size() && text[i + 1] == '0') ||
            (i + 2 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-') &&
             text[i + 2] == '0')) {
          ++i;
          while (i + 1 < text.size() && text[i + 1] == '0') ++i;
          p.scientific = true;
        }
        break;
      default:
        if (IsPerMille(text, i)) {
          p.scaleAdjust += 3;
          i += 2;
        }
        break;
    }
  }
  if (p.decimalPos < 0) p.decimalPos = p.digitCount;
  if (thousandPos >= 0) {
    // Commas directly before the point divide by a thousand each: "0,," lowers the scale by 6. A
    // run placed earlier asks for grouping.
    if (thousandPos == p.decimalPos)
      p.scaleAdjust -= thousandCount * 3;
    else
      p.grouped = true;
  }
  return p;
}

std::string Custom(Number number, std::string_view format) {
  Section section = FindSection(format, number.digits.empty() ? 2 : number.negative ? 1 : 0);
  Pattern p;
  // A second pass happens when rounding leaves nothing and zero has a different section. With
  // "0.00;(0.00);zero", -0.004 starts in the second section and ends in the third. The digits are
  // empty by then, so the scale is not adjusted twice and the loop ends.
  for (;;) {
    p = Analyze(section.text);
    if (!number.digits.empty()) {
      // Scaling comes before rounding, so decimals are counted in the displayed value: 0.1234 with
      // "0.0%" keeps three digits and shows 12.3%.
      number.scale += p.scaleAdjust;
      RoundNumber(number, p.scientific ? p.digitCount : number.scale + p.digitCount - p.decimalPos);
      if (number.digits.empty()) {
        Section zero = FindSection(format, 2);
        if (zero.index != section.index) {
          section = zero;
          continue;
        }
      }
    } else {
      number.negative = false;
      number.scale = 0;
    }
    break;
  }

  // Both bounds are restated as places around the point, where 1 is the units place and 0 the
  // first decimal. Zeros are forced from `firstDigit` down to just above `lastDigit`; "#,##0.00"
  // gives 1 and -2.
  const int firstDigit = p.firstDigit < p.decimalPos ? p.decimalPos - p.firstDigit : 0;
  const int lastDigit = p.lastDigit > p.decimalPos ? p.decimalPos - p.lastDigit : 0;
  int digPos = p.scientific ? p.decimalPos : std::max(number.scale, p.decimalPos);
  // Positive means more integer digits than placeholders, negative means spare placeholders. 12 in
  // "0000" gives -2, so two places are filled before the digits start.
  int adjust = p.scientific ? 0 : number.scale - p.decimalPos;
  bool scientific = p.scientific;
  const std::string& digits = number.digits;
  std::size_t cur = 0;
  bool decimalWritten = false;

  std::string out;
  // A negative section is expected to carry its own sign, such as parentheses, so the minus is
  // written for the first section only.
  if (number.negative && section.index == 0) out += '-';
  auto groupAfterDigit = [&] {
    // Must run before `digPos` is lowered: `digPos - 1` is then the count of integer digits still
    // to come.
    if (p.grouped && digPos > 1 && (digPos - 1) % 3 == 0) out += ',';
  };

  const std::string_view text = section.text;
  for (std::size_t src = 0; src < text.size();) {
    const char ch = text[src++];
    // The point counts as a trigger too, because ".00" has no integer placeholder: 12.5 writes
    // "12" here and then ".50".
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      // Integer digits beyond the pattern's placeholders all go where the first one stands.
      for (; adjust > 0; --adjust, --digPos) {
        out += cur < digits.size() ? digits[cur++] : '0';
        groupAfterDigit();
      }
    }
    switch (ch) {
      case '#':
      case '0': {
        char c = 0;
        if (adjust < 0) {
          ++adjust;
          c = digPos <= firstDigit ? '0' : 0;
        } else {
          // Once the digits run out, places left of the point still print '0', since `lastDigit`
          // is at most 0. That restores the stripped zeros of 1200 even under "####", while a
          // spare '#' after the point prints nothing.
          c = cur < digits.size() ? digits[cur++] : digPos > lastDigit ? '0' : 0;
        }
        if (c) {
          out += c;
          groupAfterDigit();
        }
        --digPos;
        break;
      }
      case '.':
        if (digPos != 0 || decimalWritten) break;
        // The point is written only if something will follow it, so 5 with "0.##" stays "5".
        if (lastDigit < 0 || (p.decimalPos < p.digitCount && cur < digits.size())) {
          out += '.';
          decimalWritten = true;
        }
        break;
      case ',':
        break;
      case '\'':
      case '"':
        while (src < text.size() && text[src] != ch) out += text[src++];
        if (src < text.size()) ++src;
        break;
      case '\\':
        if (src < text.size()) out += text[src++];
        break;
      case 'E':
      case 'e': {
        // Also taken for a second exponent in the same pattern, since the flag is cleared once the
        // first has been written.
        if (!scientific) {
          out += ch;
          if (src < text.size() && (text[src] == '+' || text[src] == '-')) out += text[src++];
          while (src < text.size() && text[src] == '0') out += text[src++];
          break;
        }
        bool plusSign = false;
        if (src < text.size() && text[src] == '0') {
        } else if (src + 1 < text.size() && text[src] == '+' && text[src + 1] == '0') {
          plusSign = true;
          ++src;
        } else if (src + 1 < text.size() && text[src] == '-' && text[src + 1] == '0') {
          ++src;
        } else {
          out += ch;
          break;
        }
        int minDigits = 0;
        while (src < text.size() && text[src] == '0') {
          ++minDigits;
          ++src;
        }
        // As many digits precede the point as there are placeholders, so the exponent makes up the
        // rest: 12345 is "1.23E+4" with "0.00E+0" and "12.3E+3" with "00.0E+0".
        AppendExponent(out, digits.empty() ? 0 : number.scale - p.decimalPos, ch,
                       std::min(minDigits, 10), plusSign);
        scientific = false;
        break;
      }
      default:
        out += ch;
        break;
    }
  }
  return out;
}

struct Standard {
  char letter = 0;  // 0: the default form
  int precision = -1;
};

// A standard format is one letter and at most nine digits; anything else is a custom pattern.
bool ParseStandard(std::string_view format, Standard& out) {
  if (format.empty()) return true;
  const char c = format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  // With nine digits at most, the precision stays below one billion and fits an int.
  if (format.size() > 10) return false;
  // -1 records that no precision was given, which callers must tell apart from an explicit 0: "F"
  // falls back to two decimals, "F0" has none.
  int precision = format.size() > 1 ? 0 : -1;
  for (std::size_t i = 1; i < format.size(); ++i) {
    if (format[i] < '0' || format[i] > '9') return false;
    precision = precision * 10 + (format[i] - '0');
  }
  out.letter = c;
  out.precision = precision;
  return true;
}

int Or(int precision, int fallback) { return precision < 0 ? fallback : precision; }

std::string Percent(Number n, int precision) {
  // Moving the scale by two multiplies by 100 exactly. Zero is left alone because its scale must
  // stay 0.
  if (!n.digits.empty()) n.scale += 2;
  return Fixed(std::move(n), precision, true) + " %";
}

std::string FormatInteger(Number n, std::uint64_t bits, std::string_view format) {
  Standard s;
  if (!ParseStandard(format, s)) return Custom(std::move(n), format);
  switch (s.letter) {
    case 0:
    case 'R':
    case 'r':
      // The limit is far above the 20 digits a 64-bit integer can have, so no exponent appears.
      return General(n, 1 << 20, 'E');
    case 'D':
    case 'd': {
      std::string out = n.negative ? "-" : "";
      std::string digits = n.digits.empty() ? "0" : n.digits;
      // Puts back the zeros that Normalize removed: "12" with scale 4 becomes "1200". Padding then
      // goes between the sign and the digits, so -5 with "D3" is "-005".
      digits.resize(std::max(digits.size(), static_cast<std::size_t>(n.scale)), '0');
      if (static_cast<int>(digits.size()) < s.precision)
        out.append(static_cast<std::size_t>(s.precision) - digits.size(), '0');
      return out + digits;
    }
    case 'X':
    case 'x': {
      char buf[20];
      auto end = std::to_chars(buf, buf + sizeof buf, bits, 16).ptr;
      std::string digits(buf, end);
      if (s.letter == 'X')
        std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) {
          return static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
        });
      if (static_cast<int>(digits.size()) < s.precision)
        digits.insert(0, static_cast<std::size_t>(s.precision) - digits.size(), '0');
      return digits;
    }
    case 'F':
    case 'f':
      return Fixed(std::move(n), Or(s.precision, 2), false);
    case 'N':
    case 'n':
      return Fixed(std::move(n), Or(s.precision, 2), true);
    case 'P':
    case 'p':
      return Percent(std::move(n), Or(s.precision, 2));
    case 'E':
    case 'e':
      return Scientific(std::move(n), Or(s.precision, 6), s.letter);
    case 'G':
    case 'g':
      if (s.precision <= 0) return General(n, 1 << 20, s.letter == 'G' ? 'E' : 'e');
      // Rounding may raise the scale, so it precedes the choice of notation: 1234 with "G3" keeps
      // "123" at scale 4 and gives "1.23E+03".
      RoundNumber(n, s.precision);
      return General(n, s.precision, s.letter == 'G' ? 'E' : 'e');
    default:
      throw FormatException(kBadSpecifier);
  }
}

template <class Float>
std::string FormatFloat(Float value, std::string_view format, int digits) {
  // Special values are answered before the format is read, so even an invalid specifier does not
  // throw for them.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  Standard s;
  if (!ParseStandard(format, s)) return Custom(FromFloat(value, digits), format);
  switch (s.letter) {
    case 0:
    case 'R':
    case 'r': {
      Number n = FromFloat(value, 0);
      // The shortest text can need more than the usual digits, and the limit grows with it:
      // 1234567890123456 has 16 and stays plain, while 1E+15 has one and uses an exponent.
      return General(n, std::max(static_cast<int>(n.digits.size()), digits), 'E');
    }
    case 'F':
    case 'f':
      return Fixed(FromFloat(value, digits), Or(s.precision, 2), false);
    case 'N':
    case 'n':
      return Fixed(FromFloat(value, digits), Or(s.precision, 2), true);
    case 'P':
    case 'p':
      return Percent(FromFloat(value, digits), Or(s.precision, 2));
    case 'E':
    case 'e':
      return Scientific(FromFloat(value, digits), Or(s.precision, 6), s.letter);
    case 'G':
    case 'g': {
      const char letter = s.letter == 'G' ? 'E' : 'e';
      if (s.precision <= 0) {
        Number n = FromFloat(value, 0);
        return General(n, std::max(static_cast<int>(n.digits.size()), digits), letter);
      }
      // Takes more digits than usual when the precision asks for them, so "G17" on a double really
      // gets 17.
      Number n = FromFloat(value, std::max(s.precision, digits));
      RoundNumber(n, s.precision);
      return General(n, s.precision, letter);
    }
    default:
      throw FormatException(kBadSpecifier);
  }
}

}  // namespace

std::string FormatSignedInteger(std::int64_t value, int byteWidth, std::string_view format) {
  // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose magnitude does
  // not fit the signed type.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::uint64_t bits = static_cast<std::uint64_t>(value);
  // Drops the sign extension beyond the type's own size, so -1 in one byte is "ff". Eight bytes
  // need no mask, and shifting by 64 would be undefined.
  if (byteWidth < 8) bits &= (std::uint64_t{1} << (byteWidth * 8)) - 1;
  return FormatInteger(FromMagnitude(magnitude, value < 0), bits, format);
}

std::string FormatUnsignedInteger(std::uint64_t value, int /*byteWidth*/, std::string_view format) {
  return FormatInteger(FromMagnitude(value, false), value, format);
}

std::string FormatDouble(double value, std::string_view format) {
  return FormatFloat(value, format, kDoubleDigits);
}

std::string FormatSingle(float value, std::string_view format) {
  return FormatFloat(value, format, kSingleDigits);
}

}  // namespace alder::detail
