// Config-table assets (framework/ConfigData/ConfigTableCodec.hpp): the tables the game's data
// comes from, read from bundles the content server hands out.
#include <cstddef>
#include <cstdint>

#include "engine/core/base/exceptions.hpp"
#include "framework/ConfigData/ConfigTableCodec.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)CorvidFramework::Core::DecodeConfigTable(alder::fuzz::Bytes(data, size));
  } catch (const alder::Exception&) {
  }
  return 0;
}
