// The HTTP cache's index file as the cache finds it in the persistent folder at start: loaded
// by CachePackage::Load. A damaged file must give no package (with its warning), never a crash
// or an allocation beyond what the file's size allows; a file that loads must save and load
// again to the same entries.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "framework/Runtime/CacheStorage/Scripts/CachePackage.hpp"
#include "framework/Runtime/CacheStorage/Scripts/MessagePack/CacheStorageResolver.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  CorvidFramework::Core::CacheStorageResolver::Register();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using CorvidFramework::Core::CachePackage;
  alder::fuzz::ResetEngine();
  const std::filesystem::path index = CachePackage::PackagePath();
  std::filesystem::create_directories(index.parent_path());
  alder::fuzz::WriteFile(index, alder::fuzz::Bytes(data, size));
  const auto package = CachePackage::Load();
  if (!package) return 0;
  for (const auto* list : {&package->cacheStorage, &package->removeCache})
    for (const auto& info : *list) {
      if (!info || info->storage != package.get()) alder::fuzz::Fail("entry without its owner");
      if (info->index > package->lastIndex) alder::fuzz::Fail("a file number past lastIndex");
    }
  package->Save();
  const auto again = CachePackage::Load();
  if (!again || again->cacheStorage.size() != package->cacheStorage.size() ||
      again->removeCache.size() != package->removeCache.size() ||
      again->lastIndex != package->lastIndex)
    alder::fuzz::Fail("a loaded index does not load again as saved");
  return 0;
}
