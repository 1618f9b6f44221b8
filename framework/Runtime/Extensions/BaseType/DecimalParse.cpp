#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "framework/Runtime/Extensions/BaseType/Decimal.hpp"
#include "framework/Runtime/Extensions/BaseType/NumberParsing.hpp"

namespace CorvidFramework {

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The digits of a number text without sign, separators or point, and how many of them stand
// after the point.
struct DecimalDigits {
  std::string digits;
  int fractionDigits = 0;
  bool negative = false;
};

bool ReadDigits(std::string_view text, DecimalDigits& out) {
  text = detail::TrimNumberBlanks(text);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    out.negative = text.front() == '-';
    text.remove_prefix(1);
  } else if (!text.empty() && (text.back() == '-' || text.back() == '+')) {
    // A trailing sign may stand apart from the digits by blanks; a leading one may not.
    out.negative = text.back() == '-';
    text.remove_suffix(1);
    text = detail::TrimNumberBlanks(text);
  }

  std::size_t i = 0;
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      out.digits += text[i];
      anyDigit = true;
    } else if (text[i] != ',' || !anyDigit) {
      break;
    }
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      out.digits += text[i];
      ++out.fractionDigits;
      anyDigit = true;
    }
  }
  return anyDigit && i == text.size();
}

// Rounds `digits` (most significant first) after its first `keep` digits, half to even.
Decimal::UInt128 KeepDigits(const std::string& digits, std::size_t keep) {
  Decimal::UInt128 value = 0;
  for (std::size_t i = 0; i < keep; ++i)
    value = value * 10 + static_cast<unsigned>(digits[i] - '0');
  if (keep >= digits.size()) return value;
  const char first = digits[keep];
  bool restNonZero = false;
  for (std::size_t i = keep + 1; i < digits.size() && !restNonZero; ++i)
    restNonZero = digits[i] != '0';
  if (first > '5' || (first == '5' && (restNonZero || (value & 1) != 0))) ++value;
  return value;
}

}  // namespace

bool Decimal::TryParse(std::string_view text, Decimal& result) noexcept {
  try {
    result = Parse(text);
    return true;
  } catch (...) {
    return false;
  }
}

Decimal Decimal::Parse(std::string_view text) {
  DecimalDigits number;
  if (!ReadDigits(text, number)) throw alder::BadFormatError();

  // Leading zeros carry nothing; the scale stays that of the text.
  std::size_t leading = 0;
  while (leading < number.digits.size() && number.digits[leading] == '0' &&
         number.digits.size() - leading > static_cast<std::size_t>(number.fractionDigits)) {
    ++leading;
  }
  const std::string digits = number.digits.substr(leading);
  int scale = number.fractionDigits;

  // Drop fraction digits (rounding) until the scale and the 96 bits allow the number.
  std::size_t keep = digits.size();
  if (scale > MaxScale) {
    keep -= static_cast<std::size_t>(scale - MaxScale);
    scale = MaxScale;
  }
  while (true) {
    const std::size_t integerDigits =
        digits.size() - static_cast<std::size_t>(number.fractionDigits);
    if (keep <= 30) {
      const UInt128 mantissa = KeepDigits(digits, keep);
      if (mantissa <= detail::kDecimalMaxMantissa)
        return FromParts(mantissa, scale, number.negative);
    }
    if (scale == 0 || keep <= integerDigits)
      throw alder::OverflowException(detail::kDecimalOverflowMessage);
    --keep;
    --scale;
  }
}

}  // namespace CorvidFramework
