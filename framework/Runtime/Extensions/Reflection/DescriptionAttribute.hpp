#pragma once
// The text of a class or member for people reading it (tools, editors, logs), attached with
// CORVID_ATTRIBUTE (MemberAttributes.hpp) and read with TypeExts::GetDescription.
#include <string>
#include <utility>

namespace CorvidFramework {

class DescriptionAttribute {
 public:
  explicit DescriptionAttribute(std::string description) : _description(std::move(description)) {}
  const std::string& Description() const noexcept { return _description; }

 private:
  std::string _description;
};

}  // namespace CorvidFramework
