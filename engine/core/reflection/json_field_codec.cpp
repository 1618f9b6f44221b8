/*
 * Carries out the JSON library's side of the field templates, which see only a forward declaration
 * of nlohmann::json. On writing, a container template makes an array or object here, asks for a
 * slot in it, and hands that slot to a scalar, reference or record writer. On reading, elements
 * are visited or indexed and numbers are range-checked before they are converted. Slots start as
 * null, and a null reference relies on that, since it writes nothing.
 */
#include "engine/core/reflection/json_field_codec.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflection_errors.hpp"

namespace alder::detail {

namespace {

// A number outside the target's range is refused rather than converted: such conversions are
// undefined behaviour, and the number comes from a file.
template <class N>
N ReadNumber(const nlohmann::json& json) {
  if constexpr (std::is_same_v<N, bool> || std::is_floating_point_v<N>) {
    if constexpr (std::is_same_v<N, float>) {
      // Only a finite double can overflow here: 1e39 throws, while infinity passes because float
      // has one too. JSON integers need no test, as even the largest 64-bit value is far below
      // float's maximum.
      if (json.is_number_float()) {
        const double d = json.get<double>();
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
          throw OverflowException();
      }
    }
    return json.get<N>();
  } else {
    // Unsigned must be tested first, because is_number_integer() is also true for unsigned
    // numbers. Otherwise 18446744073709551615 would go through int64_t and turn into -1.
    if (json.is_number_unsigned()) {
      const auto u = json.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<N>::max())) throw OverflowException();
      return static_cast<N>(u);
    }
    if (json.is_number_integer()) {
      const auto i = json.get<std::int64_t>();
      if constexpr (std::is_signed_v<N>) {
        if (i < static_cast<std::int64_t>(std::numeric_limits<N>::min()) ||
            i > static_cast<std::int64_t>(std::numeric_limits<N>::max()))
          throw OverflowException();
      } else {
        // The sign is tested before the cast: for a 64-bit unsigned target, -1 becomes exactly the
        // maximum, which the second comparison alone would accept.
        if (i < 0 || static_cast<std::uint64_t>(i) >
                         static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
          throw OverflowException();
      }
      return static_cast<N>(i);
    }
    if (json.is_number_float()) {
      const double d = json.get<double>();
      // NaN compares false with both bounds, so it needs the isfinite test. The upper bound is max
      // + 1 because the cast truncates: for a 32-bit int 2147483647.5 gives 2147483647, but
      // 2147483648.0 throws. For 64-bit targets max already rounds up to a power of two as a
      // double, and >= still refuses that value.
      if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<N>::min()) ||
          d >= static_cast<double>(std::numeric_limits<N>::max()) + 1.0)
        throw OverflowException();
      return static_cast<N>(d);
    }
    return json.get<N>();  // not a number: nlohmann reports the type error
  }
}

}  // namespace

template <class T>
void WriteJsonScalar(const T& value, nlohmann::json& out) {
  // Character types are integers to nlohmann, so 'A' is stored as 65 and not as a string.
  out = value;
}

template <class T>
void ReadJsonScalar(const nlohmann::json& json, T& out) {
  if constexpr (std::is_same_v<T, std::string>) {
    out = json.get<std::string>();
  } else {
    // JSON has no NaN: the writer turns it into null, so null reads back as NaN.
    if constexpr (std::is_floating_point_v<T>) {
      if (json.is_null()) {
        out = std::numeric_limits<T>::quiet_NaN();
        return;
      }
    }
    out = ReadNumber<T>(json);
  }
}

// The template bodies are visible only in this source, so a scalar type missing from this list
// would compile elsewhere and then fail to link.
#define ALDER_DETAIL_JSON_SCALAR(T)                                      \
  template void WriteJsonScalar<T>(const T& value, nlohmann::json& out); \
  template void ReadJsonScalar<T>(const nlohmann::json& json, T& out);
ALDER_DETAIL_JSON_SCALAR(bool)
ALDER_DETAIL_JSON_SCALAR(char)
ALDER_DETAIL_JSON_SCALAR(signed char)
ALDER_DETAIL_JSON_SCALAR(unsigned char)
ALDER_DETAIL_JSON_SCALAR(wchar_t)
ALDER_DETAIL_JSON_SCALAR(char8_t)
ALDER_DETAIL_JSON_SCALAR(char16_t)
ALDER_DETAIL_JSON_SCALAR(char32_t)
ALDER_DETAIL_JSON_SCALAR(short)
ALDER_DETAIL_JSON_SCALAR(unsigned short)
ALDER_DETAIL_JSON_SCALAR(int)
ALDER_DETAIL_JSON_SCALAR(unsigned)
ALDER_DETAIL_JSON_SCALAR(long)
ALDER_DETAIL_JSON_SCALAR(unsigned long)
ALDER_DETAIL_JSON_SCALAR(long long)
ALDER_DETAIL_JSON_SCALAR(unsigned long long)
ALDER_DETAIL_JSON_SCALAR(float)
ALDER_DETAIL_JSON_SCALAR(double)
ALDER_DETAIL_JSON_SCALAR(long double)
ALDER_DETAIL_JSON_SCALAR(std::string)
#undef ALDER_DETAIL_JSON_SCALAR

void MakeJsonArray(nlohmann::json& out) { out = nlohmann::json::array(); }

nlohmann::json& AppendJson(nlohmann::json& array) {
  // The returned reference lasts only until the next append, which may move the elements.
  // SequenceToJson finishes writing each element before it asks for another.
  array.push_back(nullptr);
  return array.back();
}

void MakeJsonObject(nlohmann::json& out) { out = nlohmann::json::object(); }

nlohmann::json& JsonMember(nlohmann::json& object, const std::string& key) { return object[key]; }

// Null counts as 0 and a lone scalar, strings included, as 1.
std::size_t JsonSize(const nlohmann::json& json) { return json.size(); }

// The index is not checked, so callers keep it below JsonSize. On anything but an array nlohmann
// throws a type error.
const nlohmann::json& JsonAt(const nlohmann::json& json, std::size_t index) { return json[index]; }

bool JsonIsNull(const nlohmann::json& json) { return json.is_null(); }

void ForEachJsonElement(const nlohmann::json& json,
                        void (*visit)(void* state, const nlohmann::json& element), void* state) {
  for (const nlohmann::json& element : json) visit(state, element);
}

void ForEachJsonItem(const nlohmann::json& json,
                     void (*visit)(void* state, const std::string& key,
                                   const nlohmann::json& value),
                     void* state) {
  // For an array, items() gives the indices as keys, so [5, 6] read into a map yields "0" and "1".
  for (const auto& [key, value] : json.items()) visit(state, key, value);
}

void WriteJsonReference(const Object* object, nlohmann::json& out,
                        const JsonWriteContext& context) {
  // Returning before the refer test lets null references be written with an empty context.
  if (!object) return;
  if (!context.refer) {
    ThrowInvalidOperation("Cannot write an object reference without JsonWriteContext::refer.");
  }
  out = context.refer(object);
}

Object* ReadJsonReference(const nlohmann::json& json, const TypeInfo& (*wanted)(),
                          const JsonReadContext& context) {
  // A null reference never calls wanted(), so it reads even if the target type is not registered.
  return json.is_null() || !context.resolve ? nullptr : context.resolve(json, wanted());
}

void WriteJsonRecord(const TypeInfo& type, const void* self, nlohmann::json& out,
                     const JsonWriteContext& context) {
  out = type.ToJson(self, context);
}

}  // namespace alder::detail
