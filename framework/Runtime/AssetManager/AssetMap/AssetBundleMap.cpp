/*
 * Keeps the process-wide bundle table and registers its entry type, field by field, for
 * reflection. The getter, the setter and the reset all go through one local accessor, which checks
 * the thread and then hands out the same static table, so an edit made through Mappings() is seen
 * by every later caller.
 */
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"

#include <utility>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"

ALDER_TYPE(CorvidFramework::Core::AssetBundleMap::AssetMapping, void,
           "CorvidFramework.Core.AssetBundleMap.AssetMapping",
           fields(AbName, AssetPath, Version, Size, MD5, Package, Updated));

namespace CorvidFramework::Core {

namespace {
AssetBundleMap::MappingTable& Table() {
  // Checked before the static below, so that the first call, which constructs the table, is
  // covered as well.
  ALDER_ASSERT_MAIN_THREAD();
  static AssetBundleMap::MappingTable table;
  return table;
}
}  // namespace

AssetBundleMap::AssetMapping::AssetMapping(std::optional<std::string> abName,
                                           std::optional<std::vector<std::string>> assetPath,
                                           std::optional<std::string> version,
                                           std::optional<std::string> size,
                                           std::optional<std::string> md5,
                                           std::optional<std::string> package,
                                           std::optional<std::string> updated)
    : AbName(std::move(abName)),
      AssetPath(std::move(assetPath)),
      Version(std::move(version)),
      Size(std::move(size)),
      MD5(std::move(md5)),
      Package(std::move(package)),
      Updated(std::move(updated)) {}

AssetBundleMap::MappingTable& AssetBundleMap::Mappings() { return Table(); }

// Assigns into the existing table: a reference taken from Mappings() stays valid and shows the new
// entries, but references and iterators to the old entries do not survive.
void AssetBundleMap::set_Mappings(MappingTable mappings) { Table() = std::move(mappings); }

void AssetBundleMap::ResetForTests() { Table().clear(); }
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &AssetBundleMap::ResetForTests);

}  // namespace CorvidFramework::Core
