#pragma once
// Attributes that carry data, attached to a class or to one of its members by name, beside the
// data-less traits of the registration (ALDER_TYPE's `traits(...)`):
//
//   CORVID_ATTRIBUTE(game::Player, CorvidFramework::DescriptionAttribute("The hero"));
//   CORVID_MEMBER_ATTRIBUTE(game::Player, speed, CorvidFramework::DescriptionAttribute("Run
//   speed"));
//
// at global scope in one source file (each expansion registers once more). The attribute is
// any copyable value; registration runs during static initialisation and lookups are safe
// from any thread afterwards.
#include <any>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace CorvidFramework {

class MemberAttributes {
 public:
  MemberAttributes() = delete;

  // The attributes declared on the class itself (`member` empty) or on its member of that
  // name, in the order of their registration.
  static std::vector<const std::any*> Declared(std::type_index type, std::string_view member);

  static bool Add(std::type_index type, std::string member, std::any attribute);
};

}  // namespace CorvidFramework

#define CORVID_DETAIL_CONCAT2(a, b) a##b
#define CORVID_DETAIL_CONCAT(a, b) CORVID_DETAIL_CONCAT2(a, b)

#define CORVID_ATTRIBUTE(Class, ...)                                                       \
  [[maybe_unused]] static const bool CORVID_DETAIL_CONCAT(corvidAttribute_, __COUNTER__) = \
      ::CorvidFramework::MemberAttributes::Add(typeid(Class), std::string(),               \
                                               std::any(__VA_ARGS__))

#define CORVID_MEMBER_ATTRIBUTE(Class, member, ...)                                        \
  [[maybe_unused]] static const bool CORVID_DETAIL_CONCAT(corvidAttribute_, __COUNTER__) = \
      ::CorvidFramework::MemberAttributes::Add(typeid(Class), #member, std::any(__VA_ARGS__))
