/*
 * Creates 128-bit identifiers and converts them to and from the text styles D, N, B, P and X.
 * Parse trims the text and picks a reader by its punctuation; the reader fills a Fields, which
 * FromFields packs into the bytes of a Guid, and ToString goes back through ToFields. The first
 * three groups are stored lowest byte first while the last eight bytes keep text order, so the two
 * packing functions must change together.
 */
#include "framework/Runtime/Extensions/BaseType/Guid.hpp"

#include <openssl/rand.h>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework {

namespace {

constexpr const char* kUnrecognized = "Unrecognized Guid format.";
constexpr const char* kBadLength =
    "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).";
constexpr const char* kBadDashes = "Dashes are in the wrong position for GUID parsing.";
constexpr const char* kBadDigit = "Guid string should only contain hexadecimal characters.";

// Gives -1 for a character that is no hex digit; ReadHex turns that into an error,
// ParseHexPrefixed into the end of a number.
int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The groups of a GUID as its texts show them.
struct Fields {
  std::uint32_t a = 0;
  std::uint16_t b = 0;
  std::uint16_t c = 0;
  std::uint8_t d[8] = {};
};

// The shifts make the layout independent of the machine's byte order: a group written 00112233 is
// stored as 33 22 11 00.
Guid FromFields(const Fields& f) {
  Guid::Bytes bytes{};
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(f.a >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[4 + i] = static_cast<std::uint8_t>(f.b >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[6 + i] = static_cast<std::uint8_t>(f.c >> (8 * i));
  for (int i = 0; i < 8; ++i) bytes[8 + i] = f.d[i];
  return Guid(bytes);
}

Fields ToFields(const Guid::Bytes& bytes) {
  Fields f;
  // Starts at the highest byte, so the stored 33 22 11 00 is read as 00, 11, 22, 33 and gives
  // 0x00112233 again.
  for (int i = 3; i >= 0; --i) f.a = f.a << 8 | bytes[i];
  f.b = static_cast<std::uint16_t>(bytes[5] << 8 | bytes[4]);
  f.c = static_cast<std::uint16_t>(bytes[7] << 8 | bytes[6]);
  for (int i = 0; i < 8; ++i) f.d[i] = bytes[8 + i];
  return f;
}

// A run of hex digits as a number; throws the invalid-digit error.
std::uint32_t ReadHex(std::string_view digits) {
  // Callers pass at most 8 digits, which fill the 32 bits; a ninth would push the first one out
  // unnoticed.
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = HexValue(c);
    if (digit < 0) throw alder::FormatException(kBadDigit);
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// 32 digits in a row: groups of 8, 4 and 4 digits, then eight bytes.
Fields ReadPlainDigits(std::string_view digits) {
  // Callers must have checked for exactly 32 characters: with fewer, substr would cut groups short
  // or throw std::out_of_range in place of a FormatException.
  Fields f;
  f.a = ReadHex(digits.substr(0, 8));
  f.b = static_cast<std::uint16_t>(ReadHex(digits.substr(8, 4)));
  f.c = static_cast<std::uint16_t>(ReadHex(digits.substr(12, 4)));
  for (int i = 0; i < 8; ++i)
    f.d[i] = static_cast<std::uint8_t>(ReadHex(digits.substr(16 + 2 * i, 2)));
  return f;
}

Fields ParseWithDashes(std::string_view text) {
  std::size_t start = 0;
  if (text[0] == '{' || text[0] == '(') {
    const char closing = text[0] == '{' ? '}' : ')';
    // 36 characters and two brackets make 38. The length is tested first, so that index 37 exists
    // when it is read.
    if (text.size() != 38 || text[37] != closing) throw alder::FormatException(kBadLength);
    start = 1;
  } else if (text.size() != 36) {
    throw alder::FormatException(kBadLength);
  }
  const std::string_view body = text.substr(start, 36);
  // Groups of 8, 4, 4 and 4 digits, each followed by one dash, put the dashes at 8, 13, 18 and 23.
  if (body[8] != '-' || body[13] != '-' || body[18] != '-' || body[23] != '-')
    throw alder::FormatException(kBadDashes);
  std::string digits;
  digits.reserve(32);
  for (const char c : body) {
    if (c != '-') digits += c;
  }
  // With the four dashes in place, 36 characters leave 32; fewer means that another dash stands
  // among the digits.
  if (digits.size() != 32) throw alder::FormatException(kBadDashes);
  return ReadPlainDigits(digits);
}

Fields ParseNoStyle(std::string_view text) {
  if (text.size() != 32) throw alder::FormatException(kBadLength);
  return ReadPlainDigits(text);
}

// The "X" form: {0xaaaaaaaa,0xbbbb,0xcccc,{0xdd,0xdd,0xdd,0xdd,0xdd,0xdd,0xdd,0xdd}}, each
// number with one digit or more up to its width.
Fields ParseHexPrefixed(std::string_view text) {
  // The read position shared by both helpers below. It moves only past characters that were
  // matched, so it never exceeds the text's size and substr cannot throw; at the end of the text
  // substr gives a shorter piece, which fails the comparison.
  std::size_t at = 0;
  const auto expect = [&](std::string_view literal) {
    if (text.substr(at, literal.size()) != literal) throw alder::FormatException(kUnrecognized);
    at += literal.size();
  };
  // Reads "0x" or "0X" and then the longest run of hex digits, so "0x1," gives 1 and leaves the
  // comma for expect.
  const auto number = [&](std::size_t maxDigits) {
    if (at + 2 > text.size() || text[at] != '0' || (text[at + 1] != 'x' && text[at + 1] != 'X')) {
      throw alder::FormatException(kUnrecognized);
    }
    at += 2;
    const std::size_t first = at;
    while (at < text.size() && HexValue(text[at]) >= 0) ++at;
    // The width limit also keeps the casts below lossless: 4 digits fit in 16 bits and 2 in a
    // byte.
    if (at == first || at - first > maxDigits) throw alder::FormatException(kUnrecognized);
    return ReadHex(text.substr(first, at - first));
  };
  Fields f;
  expect("{");
  f.a = number(8);
  expect(",");
  f.b = static_cast<std::uint16_t>(number(4));
  expect(",");
  f.c = static_cast<std::uint16_t>(number(4));
  expect(",{");
  for (int i = 0; i < 8; ++i) {
    if (i > 0) expect(",");
    f.d[i] = static_cast<std::uint8_t>(number(2));
  }
  expect("}}");
  // Refuses characters left over after the closing braces.
  if (at != text.size()) throw alder::FormatException(kUnrecognized);
  return f;
}

bool IsBlank(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Writes exactly `digits` digits, highest first, with leading zeros: 0xa with 4 digits takes
// shifts 12, 8, 4 and 0 and gives "000a". The fixed width is what lets ParseWithDashes and
// ParseNoStyle read the text back.
void AppendHex(std::string& out, std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

Guid Guid::NewGuid() {
  Bytes bytes{};
  // The cryptographic source: identifiers made at once on several threads must not collide.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw alder::InvalidOperationException("The system's random source gave no bytes.");
  }
  // Group 3 is stored lowest byte first, so its high digit is in byte 7, not byte 6.
  bytes[7] =
      static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4: the high digit of group 3
  // The top two bits become 10, so the fourth group of the text starts with 8, 9, a or b.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return Guid(bytes);
}

Guid Guid::Parse(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) throw alder::FormatException(kUnrecognized);
  // The dash test must come before the brace test: a "B" text has both and belongs to
  // ParseWithDashes, while the "X" form has braces but no dash.
  if (text.find('-') != std::string_view::npos) return FromFields(ParseWithDashes(text));
  if (text.find('{') != std::string_view::npos) return FromFields(ParseHexPrefixed(text));
  return FromFields(ParseNoStyle(text));
}

bool Guid::TryParse(std::string_view text, Guid& result) noexcept {
  try {
    // Parse throws before the assignment, so a failed call leaves result as it was.
    result = Parse(text);
    return true;
  } catch (...) {
    return false;
  }
}

std::string Guid::ToString() const { return ToString("D"); }

std::string Guid::ToString(std::string_view format) const {
  // Clearing bit 0x20 makes an ASCII letter upper case: 'd' (0x64) becomes 'D' (0x44). An empty
  // format means "D".
  const char style = format.empty() ? 'D' : static_cast<char>(format[0] & ~0x20);
  if (format.size() > 1 ||
      (style != 'D' && style != 'N' && style != 'B' && style != 'P' && style != 'X')) {
    throw alder::FormatException(
        "Format String can be only \"D\", \"d\", \"N\", \"n\", \"P\", \"p\", \"B\", \"b\", \"X\" "
        "or \"x\".");
  }
  const Fields f = ToFields(_bytes);
  std::string out;
  if (style == 'X') {
    out += "{0x";
    AppendHex(out, f.a, 8);
    out += ",0x";
    AppendHex(out, f.b, 4);
    out += ",0x";
    AppendHex(out, f.c, 4);
    out += ",{";
    for (int i = 0; i < 8; ++i) {
      out += i == 0 ? "0x" : ",0x";
      AppendHex(out, f.d[i], 2);
    }
    out += "}}";
    return out;
  }
  const bool dashes = style != 'N';
  if (style == 'B') out += '{';
  if (style == 'P') out += '(';
  AppendHex(out, f.a, 8);
  if (dashes) out += '-';
  AppendHex(out, f.b, 4);
  if (dashes) out += '-';
  AppendHex(out, f.c, 4);
  if (dashes) out += '-';
  // The first two bytes of d form the fourth group, the other six the last.
  AppendHex(out, f.d[0], 2);
  AppendHex(out, f.d[1], 2);
  if (dashes) out += '-';
  for (int i = 2; i < 8; ++i) AppendHex(out, f.d[i], 2);
  if (style == 'B') out += '}';
  if (style == 'P') out += ')';
  return out;
}

}  // namespace CorvidFramework
