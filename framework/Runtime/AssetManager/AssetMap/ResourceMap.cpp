/*
 * Keeps the process-wide resource table behind one accessor that asserts the main thread. The
 * setter replaces the content inside the same static object, so a reference from Mappings() stays
 * valid across a replacement or a reset.
 */
#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"

#include <utility>

#include "engine/core/base/test_reset.hpp"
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
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &ResourceMap::ResetForTests);

}  // namespace CorvidFramework::Core
