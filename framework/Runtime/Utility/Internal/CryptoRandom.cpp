/*
 * Fills a buffer with bytes from OpenSSL's random generator, in as many draws as the size needs; a
 * size of zero draws nothing.
 */
#include "framework/Runtime/Utility/Internal/CryptoRandom.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "framework/Runtime/Utility/UtilErrors.hpp"

namespace CorvidFramework::Util::Internal {

void FillCryptoRandom(std::uint8_t* data, std::size_t size) {
  // RAND_bytes counts in int; larger requests go in chunks.
  constexpr std::size_t kLargestDraw = INT_MAX;
  while (size != 0) {
    const std::size_t draw = std::min(size, kLargestDraw);
    // RAND_bytes reports success only as 1; both 0 and -1 are failures.
    if (RAND_bytes(data, static_cast<int>(draw)) != 1) {
      throw CryptographicException("The cryptographic random source failed.");
    }
    data += draw;
    size -= draw;
  }
}

}  // namespace CorvidFramework::Util::Internal
