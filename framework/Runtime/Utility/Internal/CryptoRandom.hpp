#pragma once
// The cryptographic random source (OpenSSL's DRBG) for IVs, GUIDs and verification codes.
// A failing source throws Util::CryptographicException: nothing falls back to a weaker one.
#include <cstddef>
#include <cstdint>

namespace CorvidFramework::Util::Internal {

void FillCryptoRandom(std::uint8_t* data, std::size_t size);

}  // namespace CorvidFramework::Util::Internal
