// MessagePack bytes (the HTTP cache's index file): read as untyped values and as a typed
// record, and turned into JSON text.
#include <any>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilMessagePack.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using CorvidFramework::Util::MessagePack;
  const std::span<const std::uint8_t> bytes = alder::fuzz::Bytes(data, size);
  try {
    (void)MessagePack::Deserialize<std::any>(bytes);
  } catch (const alder::Exception&) {
  }
  try {
    (void)MessagePack::Deserialize<std::map<std::string, std::vector<std::string>>>(bytes);
  } catch (const alder::Exception&) {
  }
  try {
    (void)MessagePack::BytesToJson(bytes);
  } catch (const alder::Exception&) {
  }
  return 0;
}
