#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace alder {

// A 128-bit content fingerprint: bundle content hashes, manifest entries and the key of the
// bundle cache. All zero means "no hash".
struct Hash128 {
  std::uint64_t u0 = 0, u1 = 0;

  bool isValid() const { return u0 != 0 || u1 != 0; }
  // 32 lower-case hex digits, u0 first.
  std::string ToString() const;
  // Reads 32 hex digits (either case); anything else gives the invalid (all zero) hash.
  static Hash128 Parse(std::string_view hex32);
  // MD5 of the bytes; ToString() then gives the usual MD5 hex text.
  static Hash128 Compute(std::span<const std::uint8_t> bytes);

  friend bool operator==(const Hash128&, const Hash128&) = default;
};

}  // namespace alder
