#pragma once
// zlib's CRC-32 of a byte range, carry-less-multiply folding where the CPU has it (the check of
// a whole bundle on every load is the largest cost of opening one), zlib's own code elsewhere.
#include <cstdint>
#include <span>

namespace alder::bundlefile::detail {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace alder::bundlefile::detail
