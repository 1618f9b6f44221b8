// Bundle files as the cache, the downloader and the hot update hand them over: header, index,
// payloads (stored and deflated), the CRC and every asset kind decoded from them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/base/exceptions.hpp"
#include "fuzz/support/bundle_walk.hpp"
#include "fuzz/support/fuzz_files.hpp"

namespace {
// After the magic, version, flags and content hash (docs/asset-bundles.md); little-endian.
constexpr std::size_t kCrcOffset = 8 + 2 + 2 + 16;
}  // namespace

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
  // Downloads arrive with a CRC that matches (the transfer checks it), so the load sees the
  // input with its header's CRC set right: otherwise nearly every mutation stops at that check.
  std::vector<std::uint8_t> fixed = alder::fuzz::Copy(data, size);
  if (fixed.size() >= alder::bundlefile::kHeaderSize) {
    const std::uint32_t crc = alder::bundlefile::ComputeCrc(fixed);
    for (int i = 0; i < 4; ++i) fixed[kCrcOffset + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  }
  alder::fuzz::LoadEverything(std::move(fixed));
  return 0;
}
