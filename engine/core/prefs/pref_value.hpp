#pragma once
// A stored preference: exactly one of the three types the store knows.
#include <cstdint>
#include <string>
#include <variant>

namespace alder {

using PrefValue = std::variant<std::int32_t, float, std::string>;

}  // namespace alder
