// Bundle files as the cache, the downloader and the hot update hand them over: header, index,
// payloads (stored and deflated), the CRC and every asset kind decoded from them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/base/exceptions.hpp"
#include "fuzz/support/bundle_walk.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes = alder::fuzz::Bytes(data, size);
  (void)alder::bundlefile::VerifyBundle(bytes);
  try {
    const alder::bundlefile::BundleInfo info = alder::bundlefile::ReadBundleInfo(bytes);
    for (const auto& entry : info.entries) (void)alder::bundlefile::ReadPayload(bytes, entry);
  } catch (const alder::Exception&) {
  }
  alder::fuzz::LoadEverything(alder::fuzz::Copy(data, size));
  return 0;
}
