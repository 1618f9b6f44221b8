/*
 * Produces GUIDs, MD5 and HMAC texts, fixed-size keys, random codes and XOR results. OpenSSL
 * writes a digest into a stack array sized for its largest one, and the length it reports decides
 * how many bytes become hexadecimal or Base64. Upper-case digest texts and random codes are built
 * in one string per thread, which SharedText empties on every call, so its content must be copied
 * out before the same thread asks for it again; returning by value does that. GUID and GenerateMD5
 * build in strings of their own.
 */
#include "framework/Runtime/Utility/UtilEncryption.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/Internal/Base64Codec.hpp"
#include "framework/Runtime/Utility/Internal/CryptoRandom.hpp"

namespace CorvidFramework::Util {

namespace {

using Bytes = Encryption::Bytes;
using Digest = std::array<std::uint8_t, EVP_MAX_MD_SIZE>;

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

// The buffer the hexadecimal digest texts are built in. One per thread rather than one per
// process: the same reuse, and no race when two threads ask for digests at once.
std::string& SharedText() {
  // The initializer runs once per thread, on first use. The reference stays valid until the thread
  // ends, but the text behind it lasts only until the next call.
  thread_local std::string text = [] {
    std::string buffer;
    buffer.reserve(1024);
    return buffer;
  }();
  text.clear();
  return text;
}

// Appends without clearing, high digit first, so 0x4F becomes "4F" or "4f" depending on the digit
// table passed in. GUID relies on this to add one group after another.
void AppendHex(std::string& text, const std::uint8_t* bytes, std::size_t count,
               const char* digits) {
  for (std::size_t i = 0; i < count; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0x0F];
  }
}

const std::uint8_t* BytesOf(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Returns the number of digest bytes written, 16 for MD5; the rest of the array is unused. Any
// result other than 1 from OpenSSL becomes an exception, so callers never format a failed digest.
std::size_t Md5(const std::uint8_t* data, std::size_t size, Digest& digest) {
  unsigned int length = 0;
  if (EVP_Digest(data, size, digest.data(), &length, EVP_md5(), nullptr) != 1) {
    throw CryptographicException("The MD5 digest failed.");
  }
  return length;
}

std::size_t Hmac(const char* digestName, std::string_view context, std::string_view key,
                 Digest& mac) {
  // An empty key is a valid HMAC key, but OpenSSL reads a null key pointer as "no key given".
  static constexpr std::uint8_t kNoKeyBytes = 0;
  // The placeholder only supplies a non-null address; the key size passed along is still 0, so its
  // byte is not read as part of the key.
  const void* keyBytes = key.empty() ? &kNoKeyBytes : static_cast<const void*>(key.data());
  std::size_t length = 0;
  // The array size passed in bounds what OpenSSL may write, and length receives the real size: 20
  // bytes for SHA1, 32 for SHA256.
  if (EVP_Q_mac(nullptr, "HMAC", nullptr, digestName, nullptr, keyBytes, key.size(),
                BytesOf(context), context.size(), mac.data(), mac.size(), &length) == nullptr) {
    throw CryptographicException("The HMAC computation failed.");
  }
  return length;
}

std::string HmacHex(const char* digestName, std::string_view context, std::string_view key) {
  Digest mac{};
  const std::size_t length = Hmac(digestName, context, key, mac);
  std::string& text = SharedText();
  AppendHex(text, mac.data(), length, kUpperHex);
  return text;
}

std::string HmacBase64(const char* digestName, std::string_view context, std::string_view key) {
  Digest mac{};
  const std::size_t length = Hmac(digestName, context, key, mac);
  return Internal::Base64Encode(mac.data(), length);
}

// Starts from zeros and copies over them, so "abc" at size 16 gives three key bytes and thirteen
// zeros, while a 40-byte key at size 32 keeps its first 32 bytes. An empty key gives an empty
// array, which the AES functions reject as a bad key size.
Bytes FixedSizeKey(std::string_view key, std::size_t size) {
  if (key.empty()) return {};
  Bytes bytes(size, 0);
  std::copy_n(BytesOf(key), std::min(size, key.size()), bytes.begin());
  return bytes;
}

}  // namespace

std::string Encryption::GUID(GUIDFormat format) {
  std::array<std::uint8_t, 16> bytes{};
  Internal::FillCryptoRandom(bytes.data(), bytes.size());
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant

  std::string text;
  // 68 is the length of the longest form, X: 25 characters for the first three fields, 2 for the
  // inner opening, 32 for the eight bytes, 7 commas and 2 closing braces.
  text.reserve(68);
  const auto hex = [&](std::size_t from, std::size_t count) {
    AppendHex(text, bytes.data() + from, count, kLowerHex);
  };
  if (format == GUIDFormat::X) {
    text += "{0x";
    hex(0, 4);
    text += ",0x";
    hex(4, 2);
    text += ",0x";
    hex(6, 2);
    text += ",{";
    for (std::size_t i = 8; i < 16; ++i) {
      if (i != 8) text += ',';
      text += "0x";
      hex(i, 1);
    }
    text += "}}";
    return text;
  }
  const bool hyphens = format != GUIDFormat::N;
  if (format == GUIDFormat::B) text += '{';
  if (format == GUIDFormat::P) text += '(';
  // The byte counts add up to 16 and give the usual 8-4-4-4-12 digits. Bytes 6 and 8 open the
  // third and fourth groups, so the version digit 4 and the variant digit (8, 9, a or b) lead
  // them.
  static constexpr std::array<std::size_t, 5> kGroups{4, 2, 2, 2, 6};
  std::size_t at = 0;
  for (std::size_t group = 0; group < kGroups.size(); ++group) {
    if (hyphens && group != 0) text += '-';
    hex(at, kGroups[group]);
    at += kGroups[group];
  }
  if (format == GUIDFormat::B) text += '}';
  if (format == GUIDFormat::P) text += ')';
  return text;
}

std::string Encryption::MD5Encrypt16(std::string_view context) {
  Digest digest{};
  Md5(BytesOf(context), context.size(), digest);
  std::string& text = SharedText();
  // Takes the middle half of the digest: for "abc" that is "3CD24FB0D6963F7D", digits 9 to 24 of
  // the 32-digit text.
  AppendHex(text, digest.data() + 4, 8, kUpperHex);
  return text;
}

std::string Encryption::MD5Encrypt32(std::string_view context) {
  Digest digest{};
  const std::size_t length = Md5(BytesOf(context), context.size(), digest);
  std::string& text = SharedText();
  AppendHex(text, digest.data(), length, kUpperHex);
  return text;
}

std::string Encryption::MD5Encrypt(std::string_view context) { return MD5Encrypt32(context); }

// Unlike the upper-case forms, this one returns a local string, so nothing is copied out of the
// shared buffer.
std::string Encryption::GenerateMD5(const Bytes& context) {
  Digest digest{};
  const std::size_t length = Md5(context.data(), context.size(), digest);
  std::string text;
  text.reserve(length * 2);
  AppendHex(text, digest.data(), length, kLowerHex);
  return text;
}

// Base64 is taken over the raw MAC bytes, not over their hexadecimal text, so SHA1 gives 28
// characters and SHA256 gives 44.
std::string Encryption::HmacSHA1ToBase64(std::string_view context, std::string_view key) {
  return HmacBase64("SHA1", context, key);
}
std::string Encryption::HmacSHA1(std::string_view context, std::string_view key) {
  return HmacHex("SHA1", context, key);
}
std::string Encryption::HmacSHA1ToHex(std::string_view context, std::string_view key) {
  return HmacHex("SHA1", context, key);
}
std::string Encryption::HmacSHA256ToBase64(std::string_view context, std::string_view key) {
  return HmacBase64("SHA256", context, key);
}
std::string Encryption::HmacSHA256(std::string_view context, std::string_view key) {
  return HmacHex("SHA256", context, key);
}
std::string Encryption::HmacSHA256ToHex(std::string_view context, std::string_view key) {
  return HmacHex("SHA256", context, key);
}

Bytes Encryption::Generate8BytesAESKey(std::string_view key) { return FixedSizeKey(key, 8); }
Bytes Encryption::Generate16BytesAESKey(std::string_view key) { return FixedSizeKey(key, 16); }
Bytes Encryption::Generate24BytesAESKey(std::string_view key) { return FixedSizeKey(key, 24); }
Bytes Encryption::Generate32BytesAESKey(std::string_view key) { return FixedSizeKey(key, 32); }

std::string Encryption::CreateValidateCode(int length) {
  static constexpr std::string_view kAlphabet =
      "abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ1234567890@#$%&?";
  static_assert(kAlphabet.size() == 62);
  // Bytes at or above the largest multiple of 62 are drawn again, so that every character is
  // equally likely (a plain modulo would favour the first eight).
  static constexpr unsigned kUnbiasedLimit = 256 - 256 % kAlphabet.size();

  std::string& text = SharedText();
  // Must come before the cast to size_t below, which would turn a negative length into a huge one.
  if (length <= 0) return text;
  std::array<std::uint8_t, 256> pool{};
  // Starting at the end of the pool makes the first pass fill it. Later refills happen only when
  // all 256 bytes are used up, by long codes or by rejected draws.
  std::size_t used = pool.size();
  const auto wanted = static_cast<std::size_t>(length);
  while (text.size() < wanted) {
    if (used == pool.size()) {
      Internal::FillCryptoRandom(pool.data(), pool.size());
      used = 0;
    }
    const std::uint8_t draw = pool[used++];
    // The limit is 256 - 8 = 248, so each character owns exactly four byte values: 247 maps to
    // index 61, the last one, while 248 to 255 add nothing and the loop draws again.
    if (draw < kUnbiasedLimit) text += kAlphabet[draw % kAlphabet.size()];
  }
  return text;
}

Bytes Encryption::XorEncrypt(const Bytes& context, const Bytes& key) {
  // Checked before the key, so an empty context gives an empty result even with an empty key.
  if (context.empty()) return {};
  if (key.empty()) throw alder::DivideByZeroException();
  Bytes result(context.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < context.size(); ++i) {
    result[i] = static_cast<std::uint8_t>(context[i] ^ key[k]);
    // Wrapping the index by hand repeats the key without a division per byte: a 2-byte key meets a
    // 3-byte context as key[0], key[1], key[0].
    if (++k == key.size()) k = 0;
  }
  return result;
}

// Applying the same key twice cancels out, so decryption is the same operation and has the same
// empty-key rule.
Bytes Encryption::XorDecrypt(const Bytes& context, const Bytes& key) {
  return XorEncrypt(context, key);
}

}  // namespace CorvidFramework::Util
