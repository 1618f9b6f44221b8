#pragma once
// Typed text into text events: whole UTF-8 characters, at most kInputEventTextBytes per event.
#include <string_view>

namespace alder::detail {

// The length of the well-formed UTF-8 character starting `text`, or 0 when it is not one
// (a stray continuation byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
int Utf8CharLength(std::string_view text) noexcept;
// Whether `text` is all well-formed UTF-8.
bool IsUtf8(std::string_view text) noexcept;
// Queues `text` as text events; malformed bytes are skipped.
void PushTextEvents(std::string_view text);

}  // namespace alder::detail
