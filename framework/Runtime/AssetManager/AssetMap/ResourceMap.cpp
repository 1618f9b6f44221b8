#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"

#include <utility>

#include "engine/core/threads/main_thread.hpp"

namespace CorvidFramework::Core {

namespace {
ResourceMap::MappingTable& Table() {
  ALDER_ASSERT_MAIN_THREAD();
  static ResourceMap::MappingTable table;
  return table;
}
}  // namespace

ResourceMap::MappingTable& ResourceMap::Mappings() { return Table(); }

void ResourceMap::set_Mappings(MappingTable mappings) { Table() = std::move(mappings); }

void ResourceMap::ResetForTests() { Table().clear(); }

}  // namespace CorvidFramework::Core
