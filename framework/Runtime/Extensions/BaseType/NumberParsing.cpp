/*
 * Reads integers, floating-point numbers and Booleans from text without throwing, reporting
 * failure through the return value. Each parser trims both ends first and then must account for
 * every remaining character, so trailing text makes the input invalid. Floating-point text is
 * first rewritten into a plain form for std::from_chars, which ignores the locale.
 */
#include "framework/Runtime/Extensions/BaseType/NumberParsing.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace CorvidFramework::detail {

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) noexcept {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    const char b = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] + 32) : word[i];
    if (a != b) return false;
  }
  return true;
}

// The symbols the invariant culture writes for the values that are no number.
template <class Real>
bool ParseSymbol(std::string_view text, Real& value) noexcept {
  // The sign is split off into a second view because only Infinity may carry one: "+infinity" is
  // accepted, while NaN is compared with the whole text and "-NaN" is not.
  bool negative = false;
  std::string_view word = text;
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
    negative = word[0] == '-';
    word.remove_prefix(1);
  }
  if (EqualsIgnoringCase(word, "Infinity")) {
    value =
        negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
    return true;
  }
  if (EqualsIgnoringCase(text, "NaN")) {
    value = std::numeric_limits<Real>::quiet_NaN();
    return true;
  }
  return false;
}

template <class Real>
bool ParseReal(std::string_view text, Real& value) noexcept {
  text = TrimNumberBlanks(text);
  if (ParseSymbol(text, value)) return true;

  // The number is copied without its group separators, in the form from_chars reads.
  std::string plain;
  plain.reserve(text.size());
  std::size_t i = 0;
  bool negative = false;
  // The sign is remembered here and not copied, since from_chares rejects a leading plus.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool anyDigit = false;
  bool nonZeroDigit = false;
  long long wholeDigits = 0;
  // Commas are skipped anywhere after the first digit without checking group sizes, so "1,234" and
  // "12,34" both give 1234, but ",123" stops at once and fails.
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      plain += text[i];
      anyDigit = true;
      nonZeroDigit = nonZeroDigit || text[i] != '0';
      ++wholeDigits;
    } else if (text[i] != ',' || !anyDigit) {
      break;
    }
  }
  if (i < text.size() && text[i] == '.') {
    plain += text[i++];
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      plain += text[i];
      anyDigit = true;
      nonZeroDigit = nonZeroDigit || text[i] != '0';
    }
  }
  // Rejects an empty text, a lone sign and a lone point, while "5." and ".5" pass.
  if (!anyDigit) return false;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // A separate index looks ahead. It is stored back into i only when at least one exponent digit
    // follows, so "12e" or "12e+" leaves i at the letter and the end check below rejects the text.
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) negativeExponent = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      plain += 'e';
      if (negativeExponent) plain += '-';
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        plain += text[j];
        // Saturating: only whether the exponent is huge matters past this size.
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (negativeExponent) exponent = -exponent;
      i = j;
    }
  }
  if (i != text.size()) return false;

  Real magnitude = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), magnitude);
  if (error == std::errc::result_out_of_range) {
    // Past the largest value the managed parser gives infinity, below the smallest zero.
    const bool huge = nonZeroDigit && wholeDigits + exponent > 0;
    magnitude = huge ? std::numeric_limits<Real>::infinity() : Real(0);
  } else if (error != std::errc() || end != plain.data() + plain.size()) {
    return false;
  }
  // Applying the sign last keeps negative zero: "-0" gives -0.0.
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

bool IsNumberBlank(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimNumberBlanks(std::string_view text) noexcept {
  while (!text.empty() && IsNumberBlank(text.front())) text.remove_prefix(1);
  // Blanks and NULs may be mixed at the end, but a NUL at the front is kept and makes the parsers
  // fail.
  while (!text.empty() && (IsNumberBlank(text.back()) || text.back() == '\0'))
    text.remove_suffix(1);
  return text;
}

// Writes the value only when the status is Ok. The limits are inclusive and chosen by the caller,
// so one routine can serve several integer widths.
ParseStatus ParseInteger(std::string_view text, Decimal::Int128 minimum, Decimal::Int128 maximum,
                         Decimal::Int128& value) noexcept {
  text = TrimNumberBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return ParseStatus::Format;
  Decimal::Int128 magnitude = 0;
  bool tooLarge = false;
  // The scan runs to the end even once the number is too large, so a bad character later on still
  // gives Format rather than Overflow. The magnitude stops growing just past 2^100, at most about
  // ten times that, which a 128-bit integer holds.
  for (const char c : text) {
    if (!IsDigit(c)) return ParseStatus::Format;
    // Past 2^100 the exact value no longer matters: it is outside every integer type.
    if (magnitude > (static_cast<Decimal::Int128>(1) << 100))
      tooLarge = true;
    else
      magnitude = magnitude * 10 + (c - '0');
  }
  if (tooLarge) return ParseStatus::Overflow;
  // The range is checked after the sign is applied. With limits -128 and 127, "-128" passes
  // although 128 alone would overflow.
  const Decimal::Int128 signedValue = negative ? -magnitude : magnitude;
  if (signedValue < minimum || signedValue > maximum) return ParseStatus::Overflow;
  value = signedValue;
  return ParseStatus::Ok;
}

bool ParseFloatingPoint(std::string_view text, double& value) noexcept {
  return ParseReal(text, value);
}

// Parsed directly as a float rather than narrowed from a double, which avoids rounding twice.
// "1e39" is infinity here but finite in the double form.
bool ParseFloatingPoint(std::string_view text, float& value) noexcept {
  return ParseReal(text, value);
}

// Leaves the value untouched when it returns false.
bool ParseBoolean(std::string_view text, bool& value) noexcept {
  text = TrimNumberBlanks(text);
  if (EqualsIgnoringCase(text, "True")) {
    value = true;
    return true;
  }
  if (EqualsIgnoringCase(text, "False")) {
    value = false;
    return true;
  }
  return false;
}

}  // namespace CorvidFramework::detail
