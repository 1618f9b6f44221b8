#pragma once
// One counted cell of a data row: its column's type keyword and field name, and its text.
#include <string>

namespace CorvidFramework::Core {

struct ConfigData {
  std::string Type;
  std::string Name;
  std::string Data;
};

}  // namespace CorvidFramework::Core
