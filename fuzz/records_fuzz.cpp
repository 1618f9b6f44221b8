// The version record and the asset maps as the hot update and the asset module read them from
// the persistent folder, the built-in text assets and the content server.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameVersion.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"
#include "fuzz/support/fuzz_files.hpp"

namespace {

using CorvidFramework::Util::PlainJson;

template <class Record>
void Read(std::string_view text) {
  try {
    (void)PlainJson::ToObject<Record>(text);
  } catch (const alder::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = alder::fuzz::Text(data, size);
  Read<CorvidFramework::Core::GameVersion>(text);
  Read<CorvidFramework::Core::AssetBundleMap::MappingTable>(text);
  Read<CorvidFramework::Core::ResourceMap::MappingTable>(text);
  return 0;
}
