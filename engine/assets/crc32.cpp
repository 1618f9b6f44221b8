/*
 * Computes the same CRC-32 as zlib, faster for inputs of at least 64 bytes on x86-64 processors
 * with the needed instructions. Crc32 gives the whole 64-byte blocks to FoldCrc32 and lets zlib
 * continue over the rest, passing the running value from one to the other.
 */
#include "engine/assets/crc32.hpp"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace alder::bundlefile::detail {

namespace {

// crc32_z takes a size_t length, so large inputs need no splitting into uInt pieces.
std::uint32_t ZlibCrc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32_z(crc, data, size));
}

#if defined(__x86_64__)
// Folds 64-byte blocks with PCLMULQDQ (constants of the bit-reflected CRC-32 polynomial
// 0x104C11DB7: x^(4*128+32), x^(4*128-32), x^(128+32), x^(128-32), x^64 mod P, then P and its
// Barrett constant), then reduces to 32 bits. `crc` is the raw (inverted) register; `size` is a
// multiple of 64 and at least 64.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldCrc32(std::uint32_t crc,
                                                                 const std::uint8_t* buf,
                                                                 std::size_t size) {
  alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
  alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
  alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
  alignas(16) static const std::uint64_t poly[] = {0x01db710641, 0x01f7011641};

  auto load = [](const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  __m128i x1 = load(buf), x2 = load(buf + 16), x3 = load(buf + 32), x4 = load(buf + 48);
  // XORing the register into the first four bytes carries the starting value into the folding.
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
  buf += 64;
  size -= 64;
  while (size >= 64) {
    // Each lane's low and high halves are multiplied by their own constants, which moves the lane
    // 512 bits forward onto the next block. The low products are taken before x1 to x4 are
    // overwritten.
    const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00), x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
    const __m128i x7 = _mm_clmulepi64_si128(x3, x0, 0x00), x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
    x1 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x1, x0, 0x11), x5), load(buf));
    x2 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x2, x0, 0x11), x6), load(buf + 16));
    x3 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x3, x0, 0x11), x7), load(buf + 32));
    x4 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x4, x0, 0x11), x8), load(buf + 48));
    buf += 64;
    size -= 64;
  }
  // Four lanes into one.
  x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
  // The lanes lie 128 bits apart, so x1 is folded into x2, x3 and x4 in stream order.
  for (const __m128i next : {x2, x3, x4}) {
    const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x1, x0, 0x11), next), x5);
  }
  // 128 bits to 64.
  const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x2b = _mm_clmulepi64_si128(x1, x0, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
  x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
  x2b = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), x0, 0x00), x2b);
  // Barrett reduction to 32 bits.
  x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
  x2b = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), x0, 0x10);
  x2b = _mm_clmulepi64_si128(_mm_and_si128(x2b, mask), x0, 0x00);
  x1 = _mm_xor_si128(x1, x2b);
  // The remainder ends up in the second 32-bit element, still inverted.
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

// Both features are required by the target attribute of FoldCrc32; running it without them would
// raise an illegal instruction. The answer is cached after the first call.
bool HasFolding() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}
#endif

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t size = bytes.size();
  std::uint32_t crc = 0;
#if defined(__x86_64__)
  if (size >= 64 && HasFolding()) {
    // For 200 bytes, 192 are folded and 8 are left to zlib.
    const std::size_t blocks = size - size % 64;
    // zlib's interface uses the finished value and FoldCrc32 the raw register, hence the inversion
    // on the way in and out.
    crc = ~FoldCrc32(~crc, data, blocks);
    data += blocks;
    size -= blocks;
  }
#endif
  return ZlibCrc32(crc, data, size);
}

}  // namespace alder::bundlefile::detail
