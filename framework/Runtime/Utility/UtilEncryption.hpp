#pragma once
// Util::Encryption: identifiers, digests and symmetric encryption for applications built on
// the framework (nothing in the framework itself calls it).
//
//   Util::Encryption::MD5Encrypt32("abc");                 // "900150983CD24FB0D6963F7D28E17F72"
//   const auto key = Util::Encryption::Generate16BytesAESKey("my secret");
//   const std::string sealed = Util::Encryption::AESEncryptStringToString("hello", key);
//   Util::Encryption::AESDecryptStringToString(sealed, key);   // "hello"
//
// Texts are UTF-8 and go in as their bytes. An AES block is the 16-byte IV (fresh from the
// cryptographic random source for every encryption) followed by the AES-CBC ciphertext with
// PKCS #7 padding; its text form, like every Base64 text here, is RFC 4648 Base64 without line
// breaks. AES keys are used as given and must be 16, 24 or 32 bytes long.
//
// Errors are thrown, never logged: alder::ArgumentNullException ("context is invalid ! ") for an
// empty text handed to a text AES form, alder::FormatException for text that is not Base64,
// Util::CryptographicException for a bad key size, a block too short to hold the IV and one
// cipher block, a ciphertext that is not whole blocks, or padding that does not check out.
// A byte array cannot be null here, so the managed null-argument errors of the byte forms have
// no counterpart; an empty byte array is encrypted like any other.
//
// The hexadecimal digest texts are built in a text buffer reused per thread, so they cost one
// allocation (the returned text) each. Every function may run on any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Runtime/Utility/UtilErrors.hpp"

namespace CorvidFramework::Util {

class Encryption {
 public:
  Encryption() = delete;

  using Bytes = std::vector<std::uint8_t>;

  enum class GUIDFormat { N = 0, D = 1, B = 2, P = 3, X = 4 };

  // A new random (version 4) GUID, lower-case hexadecimal in the form `format` names.
  static std::string GUID(GUIDFormat format = GUIDFormat::N);

  // Upper-case hexadecimal MD5 of the UTF-8 text: bytes 4 to 11 (16 digits) or all (32 digits).
  static std::string MD5Encrypt16(std::string_view context);
  static std::string MD5Encrypt32(std::string_view context);
  static std::string MD5Encrypt(std::string_view context);
  // Lower-case hexadecimal MD5 of the bytes.
  static std::string GenerateMD5(const Bytes& context);

  // HMAC (RFC 2104) of the UTF-8 bytes of `context` under the UTF-8 bytes of `key`: Base64 or
  // upper-case hexadecimal (the ...ToHex forms give the same text as the plain ones).
  static std::string HmacSHA1ToBase64(std::string_view context, std::string_view key);
  static std::string HmacSHA1(std::string_view context, std::string_view key);
  static std::string HmacSHA1ToHex(std::string_view context, std::string_view key);
  static std::string HmacSHA256ToBase64(std::string_view context, std::string_view key);
  static std::string HmacSHA256(std::string_view context, std::string_view key);
  static std::string HmacSHA256ToHex(std::string_view context, std::string_view key);

  // The UTF-8 bytes of `key` cut or zero-padded to N bytes (the cut may split a character);
  // empty for an empty key. Only the 16-, 24- and 32-byte keys are AES keys.
  static Bytes Generate8BytesAESKey(std::string_view key);
  static Bytes Generate16BytesAESKey(std::string_view key);
  static Bytes Generate24BytesAESKey(std::string_view key);
  static Bytes Generate32BytesAESKey(std::string_view key);

  // Encryption: the AES block of the plaintext, or its Base64 text.
  static std::string AESEncryptByteToString(const Bytes& context, const Bytes& key);
  static Bytes AESEncryptByteToByte(const Bytes& context, const Bytes& key);
  static std::string AESEncryptStringToString(std::string_view context, const Bytes& key);
  static Bytes AESEncryptStringToByte(std::string_view context, const Bytes& key);

  // Decryption of an AES block (or of its Base64 text). ByteToString gives the Base64 text of
  // the plaintext, StringToString the plaintext read as UTF-8, StringToByte the plaintext read
  // as UTF-8 and then decoded from Base64.
  static std::string AESDecryptByteToString(const Bytes& context, const Bytes& key);
  static Bytes AESDecryptByteToByte(const Bytes& context, const Bytes& key);
  static std::string AESDecryptStringToString(std::string_view context, const Bytes& key);
  static Bytes AESDecryptStringToByte(std::string_view context, const Bytes& key);

  // `length` characters drawn uniformly from the cryptographic random source out of
  // "abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ1234567890@#$%&?"; empty for 0 or less.
  static std::string CreateValidateCode(int length);

  // Byte i of the result is context[i] XOR key[i mod key length]; its own inverse. An empty
  // key with a non-empty context throws alder::DivideByZeroException.
  static Bytes XorEncrypt(const Bytes& context, const Bytes& key);
  static Bytes XorDecrypt(const Bytes& context, const Bytes& key);
};

}  // namespace CorvidFramework::Util
