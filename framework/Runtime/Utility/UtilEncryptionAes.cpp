// The AES block forms of Util::Encryption: IV in front, AES-CBC with PKCS #7 padding behind.
#include <openssl/evp.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/Internal/Base64Codec.hpp"
#include "framework/Runtime/Utility/Internal/CryptoRandom.hpp"
#include "framework/Runtime/Utility/UtilEncryption.hpp"
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework::Util {

namespace {

using Bytes = Encryption::Bytes;

// Both the AES block and the CBC initialization vector are 16 bytes for every key size, so this
// one constant serves the IV, the padding arithmetic and the length checks.
constexpr std::size_t kBlockSize = 16;

constexpr const char* kContextInvalid = "context is invalid ! ";
constexpr const char* kBadKeySize = "Specified key is not a valid size for this algorithm.";
constexpr const char* kBadIv =
    "Specified initialization vector (IV) does not match the block size for this algorithm.";
constexpr const char* kIncompleteBlock = "The input data is not a complete block.";
constexpr const char* kBadPadding = "Padding is invalid and cannot be removed.";

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

[[noreturn]] void ThrowCipherFailure() { throw CryptographicException("The AES cipher failed."); }

// The key length alone selects AES-128, AES-192 or AES-256. Encrypt and Decrypt also call this
// just for its exception, ignoring the result.
const EVP_CIPHER* CipherFor(const Bytes& key) {
  switch (key.size()) {
    case 16:
      return EVP_aes_128_cbc();
    case 24:
      return EVP_aes_192_cbc();
    case 32:
      return EVP_aes_256_cbc();
    default:
      throw CryptographicException(kBadKeySize);
  }
}

// Binds key, IV and direction into one context, which the update and final calls then follow. The
// IV must point to 16 readable bytes. The owning pointer frees the context on the failure path as
// well.
CipherContext NewContext(const Bytes& key, const std::uint8_t* iv, bool encrypt) {
  const EVP_CIPHER* cipher = CipherFor(key);
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context ||
      EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv, encrypt ? 1 : 0) != 1) {
    ThrowCipherFailure();
  }
  return context;  // PKCS #7 padding is EVP's default
}

// Runs `size` bytes of `in` and then the padding through the cipher, appending the output to
// `out`. It goes through a small buffer that stays in cache: an output array of the full size
// would be zero-filled first, one more pass over memory as large as the input.
void TransformAppending(EVP_CIPHER_CTX* context, const std::uint8_t* in, std::size_t size,
                        Bytes& out, const char* finalFailure) {
  // Cutting the input into 64 KiB parts also keeps each length within the int that EVP takes,
  // whatever the total size.
  constexpr std::size_t kChunk = 64 * 1024;
  // EVP may write up to one block more per update than it was given.
  std::vector<std::uint8_t> chunk(std::min(size, kChunk) + kBlockSize);
  while (size != 0) {
    const std::size_t part = std::min(size, kChunk);
    int produced = 0;
    if (EVP_CipherUpdate(context, chunk.data(), &produced, in, static_cast<int>(part)) != 1)
      ThrowCipherFailure();
    // The count produced can differ from the count given: EVP holds back incomplete blocks, and
    // when decrypting also the last full block, since that may be padding. Only the produced bytes
    // may be appended.
    out.insert(out.end(), chunk.data(), chunk.data() + produced);
    in += part;
    size -= part;
  }
  int last = 0;
  // Encrypting, this writes the padded last block, even for empty input that skipped the loop;
  // decrypting, it checks and strips the padding. A failure while decrypting therefore gets the
  // caller's padding message, while encryption passes null and gets the general one.
  if (EVP_CipherFinal_ex(context, chunk.data(), &last) != 1) {
    if (finalFailure != nullptr) throw CryptographicException(finalFailure);
    ThrowCipherFailure();
  }
  out.insert(out.end(), chunk.data(), chunk.data() + last);
}

Bytes Encrypt(const std::uint8_t* plain, std::size_t size, const Bytes& key) {
  CipherFor(key);  // the key size is the caller's error, so it is reported before anything else
  // The IV and the padding together add at most two blocks to the input, so this bound keeps the
  // size arithmetic below from wrapping around.
  if (size > std::numeric_limits<std::size_t>::max() - 3 * kBlockSize)
    throw std::length_error("AES input too long");
  // Padding is at least one byte, so 5 bytes become 16, but 16 bytes become 32: a full last block
  // is followed by a whole block of padding.
  const std::size_t cipherSize = (size / kBlockSize + 1) * kBlockSize;

  Bytes block;
  block.reserve(kBlockSize + cipherSize);
  std::uint8_t iv[kBlockSize];
  Internal::FillCryptoRandom(iv, kBlockSize);
  // The IV is stored unencrypted in front because Decrypt needs the same one to undo the first
  // cipher block.
  block.insert(block.end(), iv, iv + kBlockSize);
  CipherContext context = NewContext(key, iv, true);
  TransformAppending(context.get(), plain, size, block, nullptr);
  if (block.size() != kBlockSize + cipherSize) ThrowCipherFailure();
  return block;
}

// Checks run from key size to IV to whole cipher blocks before any cipher work. The shortest block
// accepted is 32 bytes, which yields 0 to 15 bytes of plaintext; 40 bytes leave 24 after the IV
// and are refused.
Bytes Decrypt(const Bytes& block, const Bytes& key) {
  CipherFor(key);
  if (block.size() < kBlockSize) throw CryptographicException(kBadIv);
  const std::size_t cipherSize = block.size() - kBlockSize;
  if (cipherSize == 0 || cipherSize % kBlockSize != 0)
    throw CryptographicException(kIncompleteBlock);

  Bytes plain;
  plain.reserve(cipherSize);
  // The first 16 bytes of the block are passed directly as the IV, and the ciphertext starts right
  // behind them.
  CipherContext context = NewContext(key, block.data(), false);
  TransformAppending(context.get(), block.data() + kBlockSize, cipherSize, plain, kBadPadding);
  return plain;
}

const std::uint8_t* BytesOf(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Only the text forms call this, and they do so first, so an empty text is reported even when the
// key size is wrong too.
void RequireText(std::string_view context) {
  if (context.empty()) throw alder::ArgumentNullException("context", kContextInvalid);
}

std::string Utf8TextOf(const Bytes& bytes) { return detail::DecodeUtf8(bytes); }

}  // namespace

std::string Encryption::AESEncryptByteToString(const Bytes& context, const Bytes& key) {
  return Internal::Base64Encode(Encrypt(context.data(), context.size(), key));
}

Bytes Encryption::AESEncryptByteToByte(const Bytes& context, const Bytes& key) {
  return Encrypt(context.data(), context.size(), key);
}

std::string Encryption::AESEncryptStringToString(std::string_view context, const Bytes& key) {
  RequireText(context);
  return Internal::Base64Encode(Encrypt(BytesOf(context), context.size(), key));
}

Bytes Encryption::AESEncryptStringToByte(std::string_view context, const Bytes& key) {
  RequireText(context);
  return Encrypt(BytesOf(context), context.size(), key);
}

std::string Encryption::AESDecryptByteToString(const Bytes& context, const Bytes& key) {
  return Internal::Base64Encode(Decrypt(context, key));
}

Bytes Encryption::AESDecryptByteToByte(const Bytes& context, const Bytes& key) {
  return Decrypt(context, key);
}

std::string Encryption::AESDecryptStringToString(std::string_view context, const Bytes& key) {
  RequireText(context);
  // Base64 is decoded before Decrypt looks at the key, so malformed text throws its format error
  // first. Plaintext that is not valid UTF-8 comes back with replacement characters.
  return Utf8TextOf(Decrypt(Internal::Base64Decode(context), key));
}

Bytes Encryption::AESDecryptStringToByte(std::string_view context, const Bytes& key) {
  RequireText(context);
  // Two Base64 layers are removed: the outer one wraps the AES block, the inner one is the
  // plaintext itself. A decrypted text of "aGk=" therefore returns the two bytes of "hi", and
  // plaintext that is not Base64 throws.
  return Internal::Base64Decode(Utf8TextOf(Decrypt(Internal::Base64Decode(context), key)));
}

}  // namespace CorvidFramework::Util
