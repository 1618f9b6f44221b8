#pragma once
// The key of an FSM: its owner's type and its name ("" for the unnamed FSM of that owner).
// Equal when both the type and the name are equal.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/reflection/type_info.hpp"

namespace CorvidFramework::Core {

class TypeStringPair {
 public:
  explicit TypeStringPair(const alder::TypeInfo* type) : TypeStringPair(type, std::string()) {}
  TypeStringPair(const alder::TypeInfo* type, std::string str)
      : type(type), _string(std::move(str)) {}

  const alder::TypeInfo* Type() const noexcept { return type; }
  const std::string& String() const noexcept { return _string; }

  void Clear() noexcept {
    type = nullptr;
    _string.clear();
  }

  bool Equals(const TypeStringPair& other) const noexcept {
    return type == other.type && _string == other._string;
  }
  std::size_t GetHashCode() const noexcept {
    return std::hash<const void*>{}(type) ^ std::hash<std::string>{}(_string);
  }

  // "Game.Player" or "Game.Player.name". Throws ArgumentNullException("TypeNamePair : 类型无效")
  // for a key without type.
  std::string ToString() const;

  bool operator==(const TypeStringPair& other) const noexcept { return Equals(other); }
  bool operator!=(const TypeStringPair& other) const noexcept { return !Equals(other); }

 private:
  const alder::TypeInfo* type;
  std::string _string;
};

}  // namespace CorvidFramework::Core

template <>
struct std::hash<CorvidFramework::Core::TypeStringPair> {
  std::size_t operator()(const CorvidFramework::Core::TypeStringPair& key) const noexcept {
    return key.GetHashCode();
  }
};
