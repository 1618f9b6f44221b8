/*
 * Converts text between UTF-8 and the bytes of each supported form, with single code points as the
 * common step. GetBytes takes one code point at a time from the text and writes it in the object's
 * form; GetString decodes bytes back and appends UTF-8. UTF-16 and UTF-32 units pass through
 * PutUnit and GetUnit, so byte order is settled there alone. GetEncoding and DetectByteOrderMark
 * pick among constants of static storage, so the references and pointers they hand out stay valid
 * and nobody frees them.
 */
#include "framework/Runtime/Extensions/Common/Encoding.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework {

namespace {

using Util::detail::AppendUtf8;
using Util::detail::kReplacementCharacter;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Emits the low `bytes` bytes of `unit`, one shift per byte. 0xFEFF in 2 bytes uses shifts 8 and 0
// for big-endian, giving FE FF, and 0 and 8 for little-endian, giving FF FE.
void PutUnit(std::vector<std::uint8_t>& out, std::uint32_t unit, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) {
    const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
    out.push_back(static_cast<std::uint8_t>(unit >> shift));
  }
}

// The inverse of PutUnit: 3D D8 read little-endian gives 0xD83D. The index is not checked here, so
// callers must make sure that `at + width` does not pass the end.
std::uint32_t GetUnit(std::span<const std::uint8_t> bytes, std::size_t at, int width,
                      bool bigEndian) {
  std::uint32_t unit = 0;
  for (int i = 0; i < width; ++i) {
    // Widened to 32 unsigned bits before the shift; a plain byte would be promoted to int, and a
    // shift by 24 could reach the sign bit.
    const std::uint32_t byte = bytes[at + static_cast<std::size_t>(i)];
    unit |= byte << (8 * (bigEndian ? width - 1 - i : i));
  }
  return unit;
}

std::string DecodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::string text;
  std::size_t at = 0;
  for (; at + 1 < bytes.size(); at += 2) {
    const std::uint32_t unit = GetUnit(bytes, at, 2, bigEndian);
    // A high surrogate needs two more bytes for its partner; without them it falls through and is
    // replaced.
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
      const std::uint32_t low = GetUnit(bytes, at + 2, 2, bigEndian);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries 10 bits above the 0x10000 base: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        AppendUtf8(text, static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        // Skips the low half; the loop's own step skips the high one.
        at += 2;
        continue;
      }
    }
    // Only this one unit is consumed, so the unit after an unpaired high surrogate is still
    // decoded on its own.
    AppendUtf8(text, IsSurrogate(unit) ? kReplacementCharacter : static_cast<char32_t>(unit));
  }
  if (at < bytes.size()) AppendUtf8(text, kReplacementCharacter);  // half a code unit at the end
  return text;
}

std::string DecodeUtf32(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::string text;
  std::size_t at = 0;
  for (; at + 3 < bytes.size(); at += 4) {
    const std::uint32_t unit = GetUnit(bytes, at, 4, bigEndian);
    // Surrogates and values above 0x10FFFF are not characters, so each such unit becomes one
    // replacement character.
    AppendUtf8(text, unit > 0x10FFFF || IsSurrogate(unit) ? kReplacementCharacter
                                                          : static_cast<char32_t>(unit));
  }
  // One to three leftover bytes together give a single replacement character.
  if (at < bytes.size()) AppendUtf8(text, kReplacementCharacter);
  return text;
}

std::string Lowered(std::string_view name) {
  std::string lowered;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a signed char above 0x7F would be.
  for (const char c : name)
    lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

}  // namespace

const Encoding& Encoding::UTF8() {
  static constexpr Encoding encoding(Form::Utf8, true);
  return encoding;
}
// Encodes and decodes exactly as UTF8() does; the two differ only in what GetPreamble returns.
const Encoding& Encoding::Default() {
  static constexpr Encoding encoding(Form::Utf8, false);
  return encoding;
}
const Encoding& Encoding::Unicode() {
  static constexpr Encoding encoding(Form::Utf16LittleEndian, true);
  return encoding;
}
const Encoding& Encoding::BigEndianUnicode() {
  static constexpr Encoding encoding(Form::Utf16BigEndian, true);
  return encoding;
}
const Encoding& Encoding::UTF32() {
  static constexpr Encoding encoding(Form::Utf32LittleEndian, true);
  return encoding;
}
const Encoding& Encoding::ASCII() {
  static constexpr Encoding encoding(Form::Ascii, false);
  return encoding;
}
const Encoding& Encoding::Latin1() {
  static constexpr Encoding encoding(Form::Latin1, false);
  return encoding;
}

// The name is lowered once, so the literals compared below must be all lower case or they can
// never match. The result is the same object the named accessor returns, hence "utf-8" comes with
// a preamble.
const Encoding& Encoding::GetEncoding(std::string_view name) {
  // This form has no accessor of its own. DetectByteOrderMark keeps a separate constant for it, so
  // compare GetForm() rather than addresses.
  static constexpr Encoding utf32BigEndian(Form::Utf32BigEndian, true);
  const std::string key = Lowered(name);
  if (key == "utf-8" || key == "utf8") return UTF8();
  if (key == "utf-16" || key == "utf-16le" || key == "unicode" || key == "ucs-2" ||
      key == "iso-10646-ucs-2") {
    return Unicode();
  }
  if (key == "utf-16be" || key == "unicodefffe") return BigEndianUnicode();
  if (key == "utf-32" || key == "utf-32le") return UTF32();
  if (key == "utf-32be") return utf32BigEndian;
  if (key == "us-ascii" || key == "ascii" || key == "us" || key == "ansi_x3.4-1968" ||
      key == "iso646-us")
    return ASCII();
  if (key == "iso-8859-1" || key == "latin1" || key == "l1" || key == "iso_8859-1" ||
      key == "cp819")
    return Latin1();
  throw alder::ArgumentException(alder::Format("'{0}' is not a supported encoding name.", name),
                                 "name");
}

// The four-byte marks are tried first: FF FE 00 00 gives UTF-32 with length 4, while FF FE 41 00
// fails that test and gives UTF-16 with length 2. Input without a mark, or too short for one,
// gives nullopt.
std::optional<std::pair<const Encoding*, std::size_t>> Encoding::DetectByteOrderMark(
    std::span<const std::uint8_t> bytes) {
  static constexpr Encoding utf32BigEndian(Form::Utf32BigEndian, true);
  const auto startsWith = [&](std::initializer_list<std::uint8_t> mark) {
    // The size test must come first, since std::equal would otherwise read past the end of a short
    // input.
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
  };
  // UTF-32 LE before UTF-16 LE: its mark begins with the other's.
  if (startsWith({0xFF, 0xFE, 0x00, 0x00})) return std::pair{&UTF32(), std::size_t{4}};
  if (startsWith({0x00, 0x00, 0xFE, 0xFF})) return std::pair{&utf32BigEndian, std::size_t{4}};
  if (startsWith({0xEF, 0xBB, 0xBF})) return std::pair{&UTF8(), std::size_t{3}};
  if (startsWith({0xFF, 0xFE})) return std::pair{&Unicode(), std::size_t{2}};
  if (startsWith({0xFE, 0xFF})) return std::pair{&BigEndianUnicode(), std::size_t{2}};
  return std::nullopt;
}

// The mixed-case names still work with GetEncoding, which ignores case.
std::string_view Encoding::WebName() const noexcept {
  switch (_form) {
    case Form::Utf8:
      return "utf-8";
    case Form::Utf16LittleEndian:
      return "utf-16";
    case Form::Utf16BigEndian:
      return "utf-16BE";
    case Form::Utf32LittleEndian:
      return "utf-32";
    case Form::Utf32BigEndian:
      return "utf-32BE";
    case Form::Ascii:
      return "us-ascii";
    case Form::Latin1:
      return "iso-8859-1";
  }
  return "";
}

// Apart from UTF-8, the mark is U+FEFF written as one unit in the form's own width and byte order,
// so UTF-32 little-endian gives FF FE 00 00. GetBytes does not add it; a caller that wants a mark
// writes these bytes first.
std::vector<std::uint8_t> Encoding::GetPreamble() const {
  if (!_preamble) return {};
  std::vector<std::uint8_t> mark;
  switch (_form) {
    case Form::Utf8:
      return {0xEF, 0xBB, 0xBF};
    case Form::Utf16LittleEndian:
    case Form::Utf16BigEndian:
      PutUnit(mark, 0xFEFF, 2, _form == Form::Utf16BigEndian);
      return mark;
    case Form::Utf32LittleEndian:
    case Form::Utf32BigEndian:
      PutUnit(mark, 0xFEFF, 4, _form == Form::Utf32BigEndian);
      return mark;
    default:
      return {};
  }
}

std::vector<std::uint8_t> Encoding::GetBytes(std::string_view text) const {
  std::vector<std::uint8_t> out;
  // Only a starting size: ASCII text doubles in UTF-16 and quadruples in UTF-32, and the vector
  // then grows.
  out.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    // The loop header has no step, so progress depends on this call moving `position`.
    const char32_t c = Util::detail::NextCodePoint(text, position);
    switch (_form) {
      case Form::Utf8: {
        std::string encoded;
        AppendUtf8(encoded, c);
        out.insert(out.end(), encoded.begin(), encoded.end());
        break;
      }
      case Form::Utf16LittleEndian:
      case Form::Utf16BigEndian: {
        const bool bigEndian = _form == Form::Utf16BigEndian;
        // Above 0xFFFF a pair is needed. For U+1F600 the offset is 0xF600: its upper bits 0x3D
        // give D83D, its lower ten bits 0x200 give DE00.
        if (c >= 0x10000) {
          PutUnit(out, 0xD800 + ((c - 0x10000) >> 10), 2, bigEndian);
          PutUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), 2, bigEndian);
        } else {
          PutUnit(out, c, 2, bigEndian);
        }
        break;
      }
      case Form::Utf32LittleEndian:
      case Form::Utf32BigEndian:
        PutUnit(out, c, 4, _form == Form::Utf32BigEndian);
        break;
      case Form::Ascii:
        // U+00E9 becomes "?" here but the single byte E9 in Latin1, whose limit is 0x100.
        out.push_back(c < 0x80 ? static_cast<std::uint8_t>(c) : std::uint8_t{'?'});
        break;
      case Form::Latin1:
        out.push_back(c < 0x100 ? static_cast<std::uint8_t>(c) : std::uint8_t{'?'});
        break;
    }
  }
  return out;
}

std::string Encoding::GetString(std::span<const std::uint8_t> bytes) const {
  switch (_form) {
    case Form::Utf8:
      return Util::detail::DecodeUtf8(bytes);
    case Form::Utf16LittleEndian:
    case Form::Utf16BigEndian:
      return DecodeUtf16(bytes, _form == Form::Utf16BigEndian);
    case Form::Utf32LittleEndian:
    case Form::Utf32BigEndian:
      return DecodeUtf32(bytes, _form == Form::Utf32BigEndian);
    case Form::Ascii:
    case Form::Latin1: {
      std::string text;
      for (const std::uint8_t byte : bytes) {
        // A Latin1 byte is its own code point, so E9 becomes U+00E9, two bytes in UTF-8. ASCII has
        // no meaning for bytes from 0x80 up.
        AppendUtf8(text, _form == Form::Ascii && byte >= 0x80 ? U'?' : static_cast<char32_t>(byte));
      }
      return text;
    }
  }
  return {};
}

}  // namespace CorvidFramework
