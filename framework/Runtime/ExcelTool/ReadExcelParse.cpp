// Cell texts to field values, by the column's type keyword.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "framework/Runtime/ExcelTool/CellPatterns.hpp"
#include "framework/Runtime/ExcelTool/ReadExcel.hpp"
#include "framework/Runtime/ExcelTool/SupportType.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

namespace {

// The range covers tab, line feed, vertical tab, form feed and carriage return. A full-width space
// is not in it and makes a number invalid.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Returns a view into the same characters, so the caller's text must outlive it. Text made only of
// spaces becomes empty.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [ws][sign]digits[ws]
template <class T>
bool ParseInteger(std::string_view text, T& out) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Catches blank cells as well as a sign standing alone.
  if (text.empty()) return false;
  // from_chars stops at the first character it cannot use and still reports success, so "12a"
  // would pass as 12 without this loop. A second sign, as in "+-5", is refused here too.
  for (char c : text)
    if (!IsDigit(c)) return false;
  // Read as the magnitude's negative so that the type's lowest value parses too.
  std::uint64_t magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec != std::errc()) return false;
  // The negative side reaches one further: for int, "-2147483648" is accepted while "2147483648"
  // is not.
  const std::uint64_t limit = negative
                                  ? static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1
                                  : static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  if (magnitude > limit) return false;
  // The subtraction wraps in 64 unsigned bits and the cast brings it back to T: magnitude 5
  // becomes 2^64 - 5, then -5. Negating a T instead would overflow at the lowest value.
  out = negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
  return true;
}

// [ws][sign](digits[.digits] | .digits)[(e|E)[sign]digits][ws]
template <class T>
bool ParseFloating(std::string_view text, T& out) {
  // The scan below checks the whole form before from_chars runs, which keeps out words that
  // from_chars would accept, such as "inf" and "nan". The sign is taken off here because
  // from_chars refuses a leading "+".
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::size_t i = 0;
  // Counts digits on both sides of the point, so "5." and ".5" pass while "." alone fails.
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // An exponent mark needs at least one digit after it: "1e" and "1e+" fail.
    if (i == start) return false;
  }
  // Anything left over makes the text invalid, such as the suffix in "1.5f".
  if (i != text.size()) return false;
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves value untouched when out of range, so it is set here. As a float, "1e39"
  // becomes infinity, "-1e39" minus infinity once the sign is put back, and "1e-50" zero.
  if (result.ec == std::errc::result_out_of_range) {
    // Past the type's range the value is infinite; below it, zero.
    value = negativeExponent ? T(0) : std::numeric_limits<T>::infinity();
  } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return false;
  }
  out = negative ? -value : value;
  return true;
}

// Text that is no valid number is logged and becomes zero; it does not throw, so the import goes
// on. The keyword serves only the log message.
template <class T>
T ParseScalar(std::string_view keyword, std::string_view text, std::string_view classname) {
  T value{};
  bool parsed = false;
  if constexpr (std::is_floating_point_v<T>) {
    parsed = ParseFloating(text, value);
  } else {
    parsed = ParseInteger(text, value);
  }
  if (!parsed) {
    ReadExcel::DebugError(keyword, text, classname);
    return T{};
  }
  return value;
}

// The text without its first and last character (code points, so that a full-width bracket
// goes whole). Too short a text is an error, as taking a negative-length substring would be.
std::string_view WithoutEnds(std::string_view text) {
  // In UTF-8 each byte of a character after its first has the form 10xxxxxx; skipping these finds
  // the character's edges.
  const auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  std::size_t front = 0;
  if (!text.empty()) {
    front = 1;
    while (front < text.size() && isContinuation(text[front])) ++front;
  }
  std::size_t back = text.size();
  if (back > front) {
    --back;
    while (back > front && isContinuation(text[back])) --back;
  }
  // "[]" gives an empty view, but a lone "[" throws, since one character cannot be both ends.
  // Which characters are removed is not checked: "123" becomes "2". With three-byte brackets,
  // "【1】" has 7 bytes, front stops at 3 and back at 4, leaving "1".
  if (text.empty() || back < front || (back == front && front == text.size()))
    throw alder::NegativeLengthError();
  return text.substr(front, back - front);
}

// A bad element becomes zero in its own place, so the others keep their positions: "[1,x,3]" gives
// 1, 0, 3 and one log entry.
template <class T>
std::vector<T> ScalarArray(std::string_view keyword, std::string_view data,
                           std::string_view classname) {
  std::vector<T> values;
  for (std::string_view element : detail::ArrayElements(WithoutEnds(data)))
    values.push_back(ParseScalar<T>(keyword, element, classname));
  return values;
}

// Elements are copied just as ArrayElements returns them; unlike MixedArray, this takes no quotes
// off.
std::vector<std::string> TextArray(std::string_view data) {
  std::vector<std::string> values;
  for (std::string_view element : detail::ArrayElements(WithoutEnds(data)))
    values.emplace_back(element);
  return values;
}

std::vector<std::any> MixedArray(std::string_view data, std::string_view classname) {
  std::vector<std::any> values;
  for (std::string_view element : detail::ArrayElements(WithoutEnds(data))) {
    // Quotes are tested before the point, so a quoted "1.5" stays text. For example, ["a",1.5,2]
    // gives a std::string, a float and an int. An element such as 1e5 has no point, goes to the
    // integer parser and ends as a logged zero.
    if (element.starts_with('"') && element.ends_with('"')) {
      values.emplace_back(std::string(WithoutEnds(element)));
    } else if (element.find('.') != std::string_view::npos) {
      values.emplace_back(ParseScalar<float>(SupportType::FLOAT, element, classname));
    } else {
      values.emplace_back(ParseScalar<int>(SupportType::INT, element, classname));
    }
  }
  return values;
}

// Each bracketed group parsed as the one-dimensional keyword (and wrapped by its own errors).
template <class T>
std::vector<T> NestedArray(std::string_view innerKeyword, std::string_view data,
                           std::string_view classname) {
  std::vector<T> groups;
  // Only the outer brackets come off here; each group keeps its own for the inner parse to remove.
  // "[[1,2],[3]]" yields the groups "[1,2]" and "[3]". T must be exactly the type that
  // innerKeyword produces, or any_cast throws.
  for (std::string_view group : detail::ArrayGroups(WithoutEnds(data)))
    groups.push_back(std::any_cast<T>(ReadExcel::ParseValue(innerKeyword, group, classname)));
  return groups;
}

// The type put into the std::any is a contract with Serialize, which compares it exactly with the
// field's type: "long" yields std::int64_t, so a plain int field refuses it. Changing a type here
// means changing the row classes too.
std::any ParseUnwrapped(std::string_view type, std::string_view data, std::string_view classname) {
  using S = SupportType;
  if (type == S::INT) return ParseScalar<int>(type, data, classname);
  if (type == S::LONG) return ParseScalar<std::int64_t>(type, data, classname);
  if (type == S::FLOAT) return ParseScalar<float>(type, data, classname);
  if (type == S::DOUBLE) return ParseScalar<double>(type, data, classname);
  // The text is kept whole, outer spaces included. A single "obj" cell is text as well; only its
  // array forms look at how each element is written.
  if (type == S::STRING || type == S::STRINGFULL || type == S::OBJ || type == S::OBJFULL)
    return std::string(data);

  if (type == S::ARRAY_INT) return ScalarArray<int>(S::INT, data, classname);
  if (type == S::ARRAY_LONG) return ScalarArray<std::int64_t>(S::LONG, data, classname);
  if (type == S::ARRAY_FLOAT) return ScalarArray<float>(S::FLOAT, data, classname);
  if (type == S::ARRAY_DOUBLE) return ScalarArray<double>(S::DOUBLE, data, classname);
  if (type == S::ARRAY_STRING || type == S::ARRAY_STRINGFULL) return TextArray(data);
  if (type == S::ARRAY_OBJ || type == S::ARRAY_OBJFULL) return MixedArray(data, classname);

  if (type == S::ARRAY_ARRAY_INT)
    return NestedArray<std::vector<int>>(S::ARRAY_INT, data, classname);
  if (type == S::ARRAY_ARRAY_LONG)
    return NestedArray<std::vector<std::int64_t>>(S::ARRAY_LONG, data, classname);
  if (type == S::ARRAY_ARRAY_FLOAT)
    return NestedArray<std::vector<float>>(S::ARRAY_FLOAT, data, classname);
  if (type == S::ARRAY_ARRAY_DOUBLE)
    return NestedArray<std::vector<double>>(S::ARRAY_DOUBLE, data, classname);
  if (type == S::ARRAY_ARRAY_STRING || type == S::ARRAY_ARRAY_STRINGFULL)
    return NestedArray<std::vector<std::string>>(S::ARRAY_STRING, data, classname);
  if (type == S::ARRAY_ARRAY_OBJ || type == S::ARRAY_ARRAY_OBJFULL)
    return NestedArray<std::vector<std::any>>(S::ARRAY_OBJ, data, classname);
  // An unknown keyword is no exception here; the caller sees it as a std::any without a value.
  return {};
}

}  // namespace

std::any ReadExcel::ParseValue(std::string_view type, std::string_view data,
                               std::string_view classname) {
  // Catches whatever the parsers throw, such as a too short array text, and keeps it as the inner
  // exception. A faulty group in a "[][]" cell is wrapped twice: first with the group's text, then
  // with the whole cell's. Bad numbers do not come this way, as ParseScalar only logs them.
  try {
    return ParseUnwrapped(type, data, classname);
  } catch (...) {
    throw alder::FormatException(
        "\n错误的数据值:" + std::string(data) + "\n位于:" + std::string(classname),
        std::current_exception());
  }
}

void ReadExcel::DebugError(std::string_view type, std::string_view data,
                           std::string_view classname) {
  // The views are copied into strings, so the log arguments own their text.
  LogCorvid::LogError(
      "数据类型错误：类型：{0}  数据：{1}  类名：{2}",
      {std::any(std::string(type)), std::any(std::string(data)), std::any(std::string(classname))});
}

}  // namespace CorvidFramework::Core
