#pragma once
// Member names of enumerations, for the conversions that read and write an enumeration as text
// (the managed Enum.Parse and Enum.ToString). C++ keeps no enumerator names, so an enumeration
// that is converted by name is listed once, at global scope, beside its declaration:
//
//   namespace game { enum class Weapon { Sword = 1, Bow = 2 }; }
//   CORVID_ENUM(game::Weapon, "Game.Weapon", Sword, Bow);
//
// The listing may sit in a header: it registers once however many sources include it.
// Registration runs during static initialisation; lookups are safe from any thread.
#include <any>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/reflection/reflect.hpp"

namespace CorvidFramework {

class EnumInfo {
 public:
  __extension__ typedef __int128 Number;

  struct Member {
    std::string name;
    Number value;
  };

  EnumInfo(std::type_index id, std::type_index nullableId, std::string fullName, Number minimum,
           Number maximum, std::vector<Member> members, std::any (*box)(Number),
           Number (*unbox)(const std::any&))
      : _id(id),
        _nullableId(nullableId),
        _fullName(std::move(fullName)),
        _minimum(minimum),
        _maximum(maximum),
        _members(std::move(members)),
        _box(box),
        _unbox(unbox) {}

  std::type_index Id() const noexcept { return _id; }
  // std::optional of the enumeration.
  std::type_index NullableId() const noexcept { return _nullableId; }
  const std::string& FullName() const noexcept { return _fullName; }
  const std::vector<Member>& Members() const noexcept { return _members; }
  // The range of the underlying integer type.
  Number Minimum() const noexcept { return _minimum; }
  Number Maximum() const noexcept { return _maximum; }

  std::any Box(Number value) const { return _box(value); }
  // The number of a value of this enumeration held in `value`.
  Number Unbox(const std::any& value) const { return _unbox(value); }

  // The managed Enum.Parse: blanks around, a member name (exact letter case), a number of the
  // underlying type, or several of them separated by "," (combined bit by bit). Throws
  // ArgumentException "Requested value '{0}' was not found." for an unknown name, "Must
  // specify valid information for parsing in the string." for a blank text, and
  // OverflowException for a number outside the underlying type.
  std::any Parse(std::string_view text) const;
  // The managed Enum.ToString: the first member with that value, else the number.
  std::string NameOf(Number value) const;

 private:
  Number ParseOne(std::string_view part, std::string_view whole) const;

  std::type_index _id;
  std::type_index _nullableId;
  std::string _fullName;
  Number _minimum;
  Number _maximum;
  std::vector<Member> _members;
  std::any (*_box)(Number);
  Number (*_unbox)(const std::any&);
};

class EnumNames {
 public:
  EnumNames() = delete;

  // nullptr for an enumeration nobody listed.
  static const EnumInfo* Find(std::type_index id);
  // The listed enumeration E whose std::optional<E> `id` is.
  static const EnumInfo* FindByNullable(std::type_index id);
};

namespace detail {

template <class E>
struct EnumReflector;

void RegisterEnumInfo(std::unique_ptr<EnumInfo> info);

template <class E>
bool RegisterEnum(const char* fullName, std::initializer_list<std::pair<const char*, E>> members) {
  static_assert(std::is_enum_v<E>, "CORVID_ENUM lists enumerations only");
  using Underlying = std::underlying_type_t<E>;
  using Number = EnumInfo::Number;
  std::vector<EnumInfo::Member> listed;
  for (const auto& [name, value] : members)
    listed.push_back({name, static_cast<Number>(static_cast<Underlying>(value))});
  RegisterEnumInfo(std::make_unique<EnumInfo>(
      typeid(E), typeid(std::optional<E>), fullName,
      static_cast<Number>(std::numeric_limits<Underlying>::min()),
      static_cast<Number>(std::numeric_limits<Underlying>::max()), std::move(listed),
      [](Number value) -> std::any { return static_cast<E>(static_cast<Underlying>(value)); },
      [](const std::any& value) -> Number {
        return static_cast<Number>(static_cast<Underlying>(std::any_cast<E>(value)));
      }));
  return true;
}

}  // namespace detail

}  // namespace CorvidFramework

#define CORVID_DETAIL_ENUM_MEMBER(name) std::pair<const char*, Self>{#name, Self::name},

#define CORVID_ENUM(Enum, FullName, ...)                                                 \
  template <>                                                                            \
  struct CorvidFramework::detail::EnumReflector<Enum> {                                  \
    using Self = Enum;                                                                   \
    static inline const bool registered = ::CorvidFramework::detail::RegisterEnum<Enum>( \
        FullName, {ALDER_DETAIL_FOR_EACH_NAME(CORVID_DETAIL_ENUM_MEMBER, __VA_ARGS__)}); \
  }
