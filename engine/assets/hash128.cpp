/*
 * Converts 128-bit hashes to and from hex text and computes them with MD5. All conversions put the
 * most significant digit of u0 first, so text and digest bytes keep the same order.
 */
#include "engine/assets/hash128.hpp"

#include <openssl/evp.h>

#include <array>

namespace alder {

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string Hash128::ToString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    // For i = 0 the shift is 60, which picks the top digit; for i = 15 it is 0.
    out[i] = kDigits[(u0 >> (60 - 4 * i)) & 0xF];
    out[16 + i] = kDigits[(u1 >> (60 - 4 * i)) & 0xF];
  }
  return out;
}

Hash128 Hash128::Parse(std::string_view hex32) {
  if (hex32.size() != 32) return {};
  Hash128 hash;
  for (int i = 0; i < 32; ++i) {
    const int v = HexValue(hex32[i]);
    // Returning a fresh value drops the digits read so far, so no partial hash escapes.
    if (v < 0) return {};
    std::uint64_t& half = i < 16 ? hash.u0 : hash.u1;
    half = (half << 4) | static_cast<std::uint64_t>(v);
  }
  return hash;
}

Hash128 Hash128::Compute(std::span<const std::uint8_t> bytes) {
  std::array<unsigned char, 16> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
  Hash128 hash;
  for (int i = 0; i < 8; ++i) hash.u0 = (hash.u0 << 8) | digest[i];
  for (int i = 8; i < 16; ++i) hash.u1 = (hash.u1 << 8) | digest[i];
  return hash;
}

}  // namespace alder
