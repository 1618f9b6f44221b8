#pragma once
// Character encodings for turning UTF-8 texts into bytes and back, the managed Encoding family.
// Undecodable bytes read as U+FFFD ("?" for ASCII); characters an encoding cannot hold are
// written as "?".
//
//   Encoding::UTF8().GetBytes("hé");                      // C3 A9 after "h"
//   Encoding::GetEncoding("utf-16").GetString(bytes);
//
// The encodings are process-wide constants, safe on any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CorvidFramework {

class Encoding {
 public:
  enum class Form {
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf32LittleEndian,
    Utf32BigEndian,
    Ascii,
    Latin1
  };

  // UTF-8 with the byte-order mark as preamble, as the managed Encoding.UTF8.
  static const Encoding& UTF8();
  // UTF-8 without a preamble: the platform's default encoding.
  static const Encoding& Default();
  static const Encoding& Unicode();           // UTF-16 little-endian, with preamble
  static const Encoding& BigEndianUnicode();  // UTF-16 big-endian, with preamble
  static const Encoding& UTF32();             // UTF-32 little-endian, with preamble
  static const Encoding& ASCII();
  static const Encoding& Latin1();  // ISO 8859-1

  // By name in any letter case ("utf-8", "utf-16", "unicodeFFFE", "utf-32", "us-ascii",
  // "iso-8859-1" and their common aliases). An unknown name throws ArgumentException
  // "'{name}' is not a supported encoding name.".
  static const Encoding& GetEncoding(std::string_view name);

  // The encoding a byte-order mark at the start of `bytes` announces, and the mark's length.
  static std::optional<std::pair<const Encoding*, std::size_t>> DetectByteOrderMark(
      std::span<const std::uint8_t> bytes);

  Form GetForm() const noexcept { return _form; }
  // "utf-8", "utf-16", "utf-16BE", "utf-32", "utf-32BE", "us-ascii", "iso-8859-1".
  std::string_view WebName() const noexcept;
  // The byte-order mark a writer puts before the text; empty for none.
  std::vector<std::uint8_t> GetPreamble() const;

  std::vector<std::uint8_t> GetBytes(std::string_view text) const;
  // The bytes decoded to UTF-8 (a byte-order mark in them is decoded as the character U+FEFF).
  std::string GetString(std::span<const std::uint8_t> bytes) const;

 private:
  constexpr Encoding(Form form, bool preamble) noexcept : _form(form), _preamble(preamble) {}

  Form _form;
  bool _preamble;
};

}  // namespace CorvidFramework
