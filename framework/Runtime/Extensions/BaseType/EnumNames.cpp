/*
 * Keeps one process-wide table of listed enumerations, turns texts into boxed values and numbers
 * back into names. The templates in the header build an EnumInfo and pass it to RegisterEnumInfo,
 * which files it under the enumeration's type and under its std::optional; the two lookups read
 * those maps under the same mutex. Parse splits a text at commas, has ParseOne resolve the pieces
 * and boxes the combined bits.
 */
#include "framework/Runtime/Extensions/BaseType/EnumNames.hpp"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "framework/Runtime/Extensions/BaseType/NumberParsing.hpp"

namespace CorvidFramework {

namespace {

// infos owns the entries and the maps only point at them. Since the entries are separate heap
// objects, growth of the vector moves the unique_ptrs and leaves the mapped pointers valid.
struct EnumRegistry {
  std::mutex mutex;
  std::vector<std::unique_ptr<EnumInfo>> infos;
  std::unordered_map<std::type_index, const EnumInfo*> byId;
  std::unordered_map<std::type_index, const EnumInfo*> byNullable;
};

// Built on first call, so registrations made during static initialisation find it ready whatever
// order the sources initialise in.
EnumRegistry& Registry() {
  static EnumRegistry registry;
  return registry;
}

std::string NumberText(EnumInfo::Number value) {
  const bool negative = value < 0;
  // Through the unsigned twin: the negation of the smallest value must not overflow.
  auto magnitude = static_cast<unsigned __int128>(value);
  if (negative) magnitude = ~magnitude + 1;
  std::string digits;
  // Runs at least once, so that 0 gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits.insert(digits.begin(), '-');
  return digits;
}

// The managed overflow text of the underlying type with this range.
std::string OverflowText(EnumInfo::Number minimum, EnumInfo::Number maximum) {
  struct Range {
    EnumInfo::Number minimum;
    EnumInfo::Number maximum;
    const char* type;
  };
  static const Range ranges[] = {
      {INT8_MIN, INT8_MAX, "a signed byte"}, {0, UINT8_MAX, "an unsigned byte"},
      {INT16_MIN, INT16_MAX, "an Int16"},    {0, UINT16_MAX, "a UInt16"},
      {INT32_MIN, INT32_MAX, "an Int32"},    {0, UINT32_MAX, "a UInt32"},
      {INT64_MIN, INT64_MAX, "an Int64"},    {0, UINT64_MAX, "a UInt64"},
  };
  // Both ends must match, because the unsigned types share the minimum 0. A range not in the
  // table, such as 0 to 1 for bool, gets the default message.
  for (const Range& range : ranges) {
    if (range.minimum == minimum && range.maximum == maximum) {
      return alder::Format("Value was either too large or too small for {0}.", range.type);
    }
  }
  return alder::OverflowException::DefaultMessage;
}

}  // namespace

const EnumInfo* EnumNames::Find(std::type_index id) {
  EnumRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.byId.find(id);
  return found == registry.byId.end() ? nullptr : found->second;
}

const EnumInfo* EnumNames::FindByNullable(std::type_index id) {
  EnumRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.byNullable.find(id);
  return found == registry.byNullable.end() ? nullptr : found->second;
}

void detail::RegisterEnumInfo(std::unique_ptr<EnumInfo> info) {
  EnumRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  // The pointers are taken before the move below empties info.
  registry.byId[info->Id()] = info.get();
  registry.byNullable[info->NullableId()] = info.get();
  registry.infos.push_back(std::move(info));
}

std::any EnumInfo::Parse(std::string_view text) const {
  const std::string_view trimmed = detail::TrimNumberBlanks(text);
  if (trimmed.empty())
    throw alder::ArgumentException("Must specify valid information for parsing in the string.",
                                   "value");
  Number combined = 0;
  // The <= lets the empty piece after a final comma be seen: "A," has size 2, start becomes 2, and
  // ParseOne gets "" to look up.
  for (std::size_t start = 0; start <= trimmed.size();) {
    const std::size_t comma = std::min(trimmed.find(',', start), trimmed.size());
    // Each piece is trimmed, but the whole text goes along for the error message.
    combined |= ParseOne(detail::TrimNumberBlanks(trimmed.substr(start, comma - start)), text);
    start = comma + 1;
  }
  return Box(combined);
}

EnumInfo::Number EnumInfo::ParseOne(std::string_view part, std::string_view whole) const {
  // Only a leading digit or sign makes a piece a candidate number; an overflow then ends the parse
  // without trying the names.
  if (!part.empty() && ((part[0] >= '0' && part[0] <= '9') || part[0] == '-' || part[0] == '+')) {
    Number value = 0;
    switch (detail::ParseInteger(part, _minimum, _maximum, value)) {
      case detail::ParseStatus::Ok:
        return value;
      case detail::ParseStatus::Overflow:
        throw alder::OverflowException(OverflowText(_minimum, _maximum));
      case detail::ParseStatus::Format:
        break;  // not a number after all: perhaps a name
    }
  }
  for (const Member& member : _members) {
    if (member.name == part) return member.value;
  }
  throw alder::ArgumentException(alder::Format("Requested value '{0}' was not found.", whole));
}

// Combined values are not split into names: with members 1 and 2 only, 3 gives "3".
std::string EnumInfo::NameOf(Number value) const {
  for (const Member& member : _members) {
    if (member.value == value) return member.name;
  }
  return NumberText(value);
}

}  // namespace CorvidFramework
