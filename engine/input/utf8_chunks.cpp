/*
 * Checks UTF-8 and splits text into Text events that hold whole characters. Utf8CharLength
 * measures the first character, giving 0 for empty or malformed input, and the other two functions
 * step through the text by that length.
 */
#include "engine/input/utf8_chunks.hpp"

#include <cstring>

#include "engine/input/input_queue.hpp"

namespace alder::detail {

int Utf8CharLength(std::string_view text) noexcept {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  int length = 0;
  char32_t code = 0;
  // C0 and C1 could only start overlong forms, so two-byte characters need no overlong check
  // below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < static_cast<std::size_t>(length)) return 0;
  for (int i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // E2 82 AC builds up as 0x2, 0x82, then 0x20AC.
    code = (code << 6) | (byte(i) & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

bool IsUtf8(std::string_view text) noexcept {
  while (!text.empty()) {
    const int length = Utf8CharLength(text);
    if (length == 0) return false;
    text.remove_prefix(static_cast<std::size_t>(length));
  }
  return true;
}

void PushTextEvents(std::string_view text) {
  InputEvent event;
  event.kind = InputEventKind::Text;
  auto flush = [&] {
    if (event.textLength == 0) return;
    event.text[event.textLength] = '\0';
    InputQueue::Push(event);
    event.textLength = 0;
  };
  while (!text.empty()) {
    const int length = Utf8CharLength(text);
    if (length == 0) {
      // Skips a single byte, so the next well-formed character is still found.
      text.remove_prefix(1);
      continue;
    }
    // Flushing before the copy keeps a character from being split between events.
    if (event.textLength + length > kInputEventTextBytes) flush();
    std::memcpy(event.text + event.textLength, text.data(), static_cast<std::size_t>(length));
    event.textLength = static_cast<std::uint8_t>(event.textLength + length);
    text.remove_prefix(static_cast<std::size_t>(length));
  }
  // Sends the last, partly filled event; empty text sends none.
  flush();
}

}  // namespace alder::detail
