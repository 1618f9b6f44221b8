#pragma once
// Turning a text file's bytes into UTF-8 the way a text reader does: a byte-order mark picks
// the encoding (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE) and is not part of the text; without one the
// bytes are UTF-8. Malformed sequences read as U+FFFD, one per maximal ill-formed part, so a
// damaged file still reads and shows where it is damaged.
#include <cstdint>
#include <span>
#include <string>

namespace CorvidFramework::Util::detail {

std::string DecodeTextBytes(std::span<const std::uint8_t> bytes);

}  // namespace CorvidFramework::Util::detail
