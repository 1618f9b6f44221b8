#pragma once
// The resource map: for every asset name, the path by which the built-in resource store loads
// it. Process-wide, installed whole by the asset module at start. Main thread only.
// JSON form: {"UI/Icon":"UI/Icon"} (Util::PlainJson::ToObject<ResourceMap::MappingTable>).
#include <map>
#include <string>

namespace CorvidFramework::Core {

class ResourceMap {
 public:
  ResourceMap() = delete;

  // Asset name (exact) -> resources path.
  using MappingTable = std::map<std::string, std::string>;

  static MappingTable& Mappings();
  static void set_Mappings(MappingTable mappings);

  static void ResetForTests();
};

}  // namespace CorvidFramework::Core
