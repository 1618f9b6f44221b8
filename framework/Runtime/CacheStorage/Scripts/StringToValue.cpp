/*
 * Holds the text conversions behind StringToValue, run when GetValue or GetText first needs the
 * other form. The two types fail differently: integers throw and GetValue then clears the text,
 * while dates fall back to tick 0.
 */
#include "framework/Runtime/CacheStorage/Scripts/StringToValue.hpp"

#include <stdexcept>

#include "framework/Runtime/CacheStorage/Scripts/StringToValueHttpTime.hpp"

namespace CorvidFramework::Core {

int StringToValueInt::ConvertValue(const std::string& t) const {
  int parsed = 0;
  const char* begin = t.data();
  // std::from_chars does not accept a leading plus, so "+60" is read from the 6.
  if (!t.empty() && *begin == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), parsed);
  // The whole text must be used: "60s" stops early and throws, as does a number too large for int.
  if (ec != std::errc() || end != t.data() + t.size()) throw std::invalid_argument(t);
  return parsed;
}

std::string StringToValueHttpTime::Rfc1123(alder::DateTime date) {
  // The format ends in a literal GMT that converts nothing, so local time is shifted first.
  if (date.Kind() == alder::DateTimeKind::Local) date = date.ToUniversalTime();
  return date.ToString("ddd, dd MMM yyyy HH:mm:ss 'GMT'");
}

alder::DateTime StringToValueHttpTime::ConvertValue(const std::string& t) const {
  using alder::DateTime;
  using alder::DateTimeStyles;
  const auto utc = DateTimeStyles::AdjustToUniversal | DateTimeStyles::AssumeUniversal;
  DateTime parsed;
  try {
    if (DateTime::TryParseExact(t, "ddd, dd MMM yyyy HH:mm:ss 'Z'", parsed, utc))
      return DateTime::SpecifyKind(parsed, alder::DateTimeKind::Utc);
    if (DateTime::TryParse(t, parsed, utc))
      return DateTime::SpecifyKind(parsed, alder::DateTimeKind::Utc);
  } catch (...) {
  }
  // Reached after a failed parse or a swallowed exception. As nothing is thrown, GetValue keeps
  // the text and does not parse again.
  return DateTime(0, alder::DateTimeKind::Utc);
}

}  // namespace CorvidFramework::Core
