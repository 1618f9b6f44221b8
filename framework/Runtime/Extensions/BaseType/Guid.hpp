#pragma once
// A 128-bit identifier, the managed Guid: its bytes in the managed order (the first 32-bit
// group, then two 16-bit groups, each little-endian, then eight single bytes) and its texts.
//
//   Guid::Parse("{0F8FAD5B-D9CB-469F-A165-70867728950E}").ToString();
//   // "0f8fad5b-d9cb-469f-a165-70867728950e"
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace CorvidFramework {

class Guid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  constexpr Guid() noexcept = default;  // all zero, the managed Guid.Empty
  explicit constexpr Guid(const Bytes& bytes) noexcept : _bytes(bytes) {}

  // Random (version 4, RFC 4122 variant), from the cryptographic random source (OpenSSL).
  static Guid NewGuid();

  // The texts ToString writes: "N" (32 digits), "D" (with dashes), "B" ({D}), "P" ((D)) and
  // "X" ({0x........,0x....,0x....,{0x..,...}}), in either letter case, blanks around.
  // FormatException with the managed texts: "Unrecognized Guid format.", "Guid should contain
  // 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).", "Dashes are in the wrong
  // position for GUID parsing.", "Guid string should only contain hexadecimal characters.".
  static Guid Parse(std::string_view text);
  static bool TryParse(std::string_view text, Guid& result) noexcept;

  const Bytes& ToByteArray() const noexcept { return _bytes; }
  // "D", lower-case.
  std::string ToString() const;
  // "N", "D", "B", "P" or "X" (either case; empty is "D"); anything else throws
  // FormatException "Format String can be only \"D\", \"d\", \"N\", \"n\", \"P\", \"p\", \"B\",
  // \"b\", \"X\" or \"x\".".
  std::string ToString(std::string_view format) const;

  friend constexpr bool operator==(const Guid&, const Guid&) noexcept = default;

 private:
  Bytes _bytes{};
};

}  // namespace CorvidFramework
