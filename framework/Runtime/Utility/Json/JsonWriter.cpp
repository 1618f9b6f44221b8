/*
 * Appends JSON tokens to one string while a stack of frames tracks the open objects and arrays.
 * Every value passes through BeforeValue, which checks that a value may stand there and, in an
 * array, puts the comma before it. Inside an object WritePropertyName places the comma instead,
 * and the value after it only uses up the name. The checks run before anything is appended, so a
 * refused token leaves the text as it was. The quoting helpers output plain ASCII only.
 */
#include "framework/Runtime/Utility/Json/JsonWriter.hpp"

#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/base/text_form.hpp"
#include "framework/Runtime/Utility/Json/JsonException.hpp"

namespace CorvidFramework::Json {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendUnit(std::string& out, std::uint32_t unit) {
  const char escape[6] = {'\\',
                          'u',
                          kHexDigits[(unit >> 12) & 0xF],
                          kHexDigits[(unit >> 8) & 0xF],
                          kHexDigits[(unit >> 4) & 0xF],
                          kHexDigits[unit & 0xF]};
  out.append(escape, sizeof escape);
}

void AppendCodePoint(std::string& out, char32_t codePoint) {
  if (codePoint <= 0xFFFF) {
    AppendUnit(out, codePoint);
    return;
  }
  // The 20 bits left after subtracting 0x10000 are split in two halves of ten. U+1F600 gives
  // offset 0xF600: the upper half 0x3D makes D83D, the lower half 0x200 makes DE00.
  const std::uint32_t offset = codePoint - 0x10000;
  AppendUnit(out, 0xD800 + (offset >> 10));
  AppendUnit(out, 0xDC00 + (offset & 0x3FF));
}

// One code point from a non-ASCII lead byte; `i` moves past it. An ill-formed sequence gives
// U+FFFD and moves past its longest well-formed start, as a UTF-8 to UTF-16 conversion does.
char32_t DecodeNonAscii(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  int length = 0;
  // Limits for the next byte. Some lead bytes narrow them for the second byte only: after E0 and
  // F0 they shut out overlong forms, after ED the surrogates, and after F4 everything above
  // U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  char32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Bytes 80 to C1 and F5 to FF can't begin a sequence, so each one becomes a replacement
    // character of its own.
    ++i;
    return U'\uFFFD';
  }
  std::size_t at = i + 1;
  for (int k = 1; k < length; ++k, ++at) {
    if (at >= text.size() || byte(at) < low || byte(at) > high) {
      // The byte that broke the sequence is not consumed, since it may begin a character itself.
      // E2 82 41 gives one U+FFFD for the first two bytes, and then 41 is read as "A".
      i = at;
      return U'\uFFFD';
    }
    codePoint = (codePoint << 6) | (byte(at) & 0x3F);
    // From the third byte on, the full continuation range applies again.
    low = 0x80;
    high = 0xBF;
  }
  i = at;
  return codePoint;
}

}  // namespace

namespace detail {

// Each round copies one run of plain characters, then handles the one character that stopped it. A
// continue in the switch means that the short escape is done; the default case falls out to the
// numeric escapes below.
void AppendQuoted(std::string& out, std::string_view value) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < value.size()) {
    // Runs of characters written as they are go in one append.
    std::size_t run = i;
    while (run < value.size()) {
      const auto c = static_cast<unsigned char>(value[run]);
      if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') break;
      ++run;
    }
    out.append(value.data() + i, run - i);
    i = run;
    if (i == value.size()) break;
    const auto c = static_cast<unsigned char>(value[i]);
    switch (c) {
      case '"':
        out.append("\\\"");
        ++i;
        continue;
      case '\\':
        out.append("\\\\");
        ++i;
        continue;
      case '\b':
        out.append("\\b");
        ++i;
        continue;
      case '\f':
        out.append("\\f");
        ++i;
        continue;
      case '\n':
        out.append("\\n");
        ++i;
        continue;
      case '\r':
        out.append("\\r");
        ++i;
        continue;
      case '\t':
        out.append("\\t");
        ++i;
        continue;
      default:
        break;
    }
    // Left here are the control characters without a short form, and DEL (7F). From 80 up the
    // decoder moves the index itself, by at least one byte, so the loop always advances.
    if (c < 0x80) {
      AppendUnit(out, c);
      ++i;
    } else {
      AppendCodePoint(out, DecodeNonAscii(value, i));
    }
  }
  out.push_back('"');
}

}  // namespace detail

void JsonWriter::NewLine(std::size_t depth) {
  // The line break comes even when the indent is 0; only the spaces then vanish.
  _text.push_back('\n');
  _text.append(depth * static_cast<std::size_t>(_indentValue), ' ');
}

void JsonWriter::BeforeValue() {
  if (_frames.empty()) {
    if (_topValueWritten) throw JsonException("Can't write a second value at the top of the text.");
    // Set as soon as the top value begins, so once a top object or array has closed and the stack
    // is empty again, another value is still refused.
    _topValueWritten = true;
    return;
  }
  Frame& frame = _frames.back();
  if (frame.isObject) {
    if (!frame.nameWritten)
      throw JsonException("Can't write a value here: an object expects a property name.");
    frame.nameWritten = false;
    return;
  }
  if (frame.hasItems) _text.push_back(',');
  frame.hasItems = true;
  // The stack size is the depth of the element itself: inside one open array it is 1, which gives
  // one level of indent.
  if (_prettyPrint) NewLine(_frames.size());
}

void JsonWriter::BeforeContainerEnd(bool closingObject) {
  // A name still waiting for its value also blocks the end, so an object can't close right after a
  // property name.
  if (_frames.empty() || _frames.back().isObject != closingObject || _frames.back().nameWritten) {
    throw JsonException(closingObject ? "Can't close an object here."
                                      : "Can't close an array here.");
  }
  // Read before the frame is popped. An empty container has no items and stays {} or [] on one
  // line, even when pretty printing.
  const bool hadItems = _frames.back().hasItems;
  _frames.pop_back();
  if (_prettyPrint && hadItems) NewLine(_frames.size());
}

void JsonWriter::WriteObjectStart() {
  // Tested before BeforeValue, which would already have added a comma or used up the waiting name.
  if (_frames.size() >= kMaxDepth) throw JsonException(kTooDeepMessage);
  BeforeValue();
  _text.push_back('{');
  // Pushed only now, because BeforeValue has to see the parent's frame. The flags are isObject,
  // hasItems and nameWritten.
  _frames.push_back({true, false, false});
}

void JsonWriter::WriteObjectEnd() {
  BeforeContainerEnd(true);
  _text.push_back('}');
}

void JsonWriter::WriteArrayStart() {
  if (_frames.size() >= kMaxDepth) throw JsonException(kTooDeepMessage);
  BeforeValue();
  _text.push_back('[');
  _frames.push_back({false, false, false});
}

void JsonWriter::WriteArrayEnd() {
  BeforeContainerEnd(false);
  _text.push_back(']');
}

void JsonWriter::WritePropertyName(std::string_view name) {
  if (_frames.empty() || !_frames.back().isObject || _frames.back().nameWritten) {
    throw JsonException("Can't write a property name here.");
  }
  Frame& frame = _frames.back();
  // The comma between members belongs here; BeforeValue adds none inside an object.
  if (frame.hasItems) _text.push_back(',');
  frame.hasItems = true;
  frame.nameWritten = true;
  if (_prettyPrint) NewLine(_frames.size());
  detail::AppendQuoted(_text, name);
  _text.append(_prettyPrint ? ": " : ":");
}

void JsonWriter::Write(bool value) {
  BeforeValue();
  _text.append(value ? "true" : "false");
}

void JsonWriter::WriteSigned(std::int64_t value) {
  BeforeValue();
  // The longest 64-bit values, signed or unsigned, take 20 characters, so to_chars can't run out
  // of room and its error code is not looked at.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  _text.append(buffer, end);
}

void JsonWriter::WriteUnsigned(std::uint64_t value) {
  BeforeValue();
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  _text.append(buffer, end);
}

void JsonWriter::WriteReal(std::string text) {
  BeforeValue();
  _text.append(text);
  // A whole number keeps a point so that it reads back as a real.
  if (text.find_first_of(".E") == std::string::npos) _text.append(".0");
}

void JsonWriter::Write(double value) {
  // WriteNull calls BeforeValue itself, so the early return still gets its comma and its checks.
  if (!std::isfinite(value)) {
    WriteNull();
    return;
  }
  WriteReal(alder::ToText(value));
}

// Kept apart from the double overload so that the value is turned into text as a float. Widened
// first, 0.1f would be 0.10000000149011612.
void JsonWriter::Write(float value) {
  if (!std::isfinite(value)) {
    WriteNull();
    return;
  }
  WriteReal(alder::ToText(value));
}

void JsonWriter::Write(std::string_view value) {
  BeforeValue();
  detail::AppendQuoted(_text, value);
}

void JsonWriter::Write(const char* value) {
  // A string_view can't be built from a null pointer, so this test has to come first.
  if (value == nullptr) {
    WriteNull();
    return;
  }
  Write(std::string_view(value));
}

void JsonWriter::WriteNull() {
  BeforeValue();
  _text.append("null");
}

std::string JsonWriter::TakeText() {
  // A moved-from string has no specified content, so Reset must clear it before the next text
  // begins. Open containers are dropped without an error; close them before taking the text.
  std::string text = std::move(_text);
  Reset();
  return text;
}

void JsonWriter::Reset() {
  _text.clear();
  _frames.clear();
  _topValueWritten = false;
}

}  // namespace CorvidFramework::Json
