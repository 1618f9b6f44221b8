#pragma once
// An HTTP date header (Date, Expires, Last-Modified): the server's text, its UTC date on use.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/base/datetime.hpp"
#include "framework/Runtime/CacheStorage/Scripts/StringToValue.hpp"

namespace CorvidFramework::Core {

class StringToValueHttpTime : public StringToValue<alder::DateTime> {
 public:
  using StringToValue<alder::DateTime>::StringToValue;
  explicit StringToValueHttpTime(std::int64_t ticks)
      : StringToValue(FromValue{}, alder::DateTime(ticks, alder::DateTimeKind::Utc)) {}

  std::int64_t Ticks() { return GetValue().Ticks(); }

  // 0 is "absent" in the index file and in the entry alike.
  static std::shared_ptr<StringToValueHttpTime> FromTicks(std::int64_t ticks) {
    if (ticks == 0) return nullptr;
    return std::make_shared<StringToValueHttpTime>(ticks);
  }
  static std::shared_ptr<StringToValueHttpTime> FromText(std::string_view t) {
    if (t.empty()) return nullptr;
    return std::make_shared<StringToValueHttpTime>(std::string(t));
  }
  // RFC 1123, "Sun, 27 Dec 2026 08:55:21 GMT".
  static std::string Rfc1123(alder::DateTime date);

 protected:
  std::string ConvertText(const alder::DateTime& v) const override { return Rfc1123(v); }
  // Never throws: a text no parse accepts is the earliest date (tick 0), a present value.
  alder::DateTime ConvertValue(const std::string& t) const override;
};

inline std::int64_t TicksOf(const std::shared_ptr<StringToValueHttpTime>& v) {
  return v ? v->Ticks() : 0;
}

}  // namespace CorvidFramework::Core
