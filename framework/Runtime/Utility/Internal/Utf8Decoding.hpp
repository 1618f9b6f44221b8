#pragma once
// Bytes read back as UTF-8 text the way the platform's decoder reads them: every ill-formed
// sequence becomes U+FFFD, one per maximal ill-formed subpart (Unicode's recommended practice),
// so the result is always well-formed UTF-8 whatever the bytes were.
#include <cstddef>
#include <cstdint>
#include <string>

namespace CorvidFramework::Util::Internal {

std::string DecodeUtf8(const std::uint8_t* data, std::size_t size);

}  // namespace CorvidFramework::Util::Internal
