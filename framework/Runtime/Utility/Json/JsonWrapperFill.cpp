/*
 * Turns a parsed value into a tree of the caller's holders, by recursion from the root. One holder
 * is made for each non-null value and told its content by type. Containers announce their type
 * before their children, and each child is complete before its parent receives it. Integers are
 * sorted by size into the 32-bit, 64-bit or double setter.
 */
#include "framework/Runtime/Utility/Json/JsonWrapperFill.hpp"

#include <cstdint>
#include <limits>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Json::detail {

namespace {

// Both ends of the 32-bit range count as fitting: 2147483647 goes to SetInt, 2147483648 to
// SetLong.
void SetInteger(IJsonWrapper& wrapper, std::int64_t value) {
  if (value >= std::numeric_limits<std::int32_t>::min() &&
      value <= std::numeric_limits<std::int32_t>::max()) {
    wrapper.SetInt(static_cast<std::int32_t>(value));
  } else {
    wrapper.SetLong(value);
  }
}

}  // namespace

std::shared_ptr<IJsonWrapper> FillWrapper(const WrapperFactory& factory, const JsonData& value) {
  if (value.is_null()) return nullptr;
  std::shared_ptr<IJsonWrapper> wrapper = factory();
  // Tested for each value, so a factory that returns an empty pointer deep in the tree ends the
  // whole fill.
  if (!wrapper) throw alder::InvalidOperationException("The wrapper factory made no value holder.");
  switch (value.type()) {
    case JsonData::value_t::object:
      wrapper->SetJsonType(JsonType::Object);
      for (const auto& [name, member] : value.items())
        wrapper->Set(name, FillWrapper(factory, member));
      break;
    case JsonData::value_t::array:
      wrapper->SetJsonType(JsonType::Array);
      for (const JsonData& element : value) wrapper->Add(FillWrapper(factory, element));
      break;
    case JsonData::value_t::string:
      wrapper->SetString(value.get<std::string>());
      break;
    case JsonData::value_t::boolean:
      wrapper->SetBoolean(value.get<bool>());
      break;
    case JsonData::value_t::number_integer:
      SetInteger(*wrapper, value.get<std::int64_t>());
      break;
    case JsonData::value_t::number_unsigned: {
      const auto number = value.get<std::uint64_t>();
      // Compared as unsigned, before the cast: 9223372036854775808 would not fit the signed type,
      // so it goes on as a double.
      if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        SetInteger(*wrapper, static_cast<std::int64_t>(number));
      } else {
        wrapper->SetDouble(static_cast<double>(number));
      }
      break;
    }
    default:
      wrapper->SetDouble(value.get<double>());
      break;
  }
  return wrapper;
}

}  // namespace CorvidFramework::Json::detail
