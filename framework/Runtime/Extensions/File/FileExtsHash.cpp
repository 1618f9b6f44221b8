/*
 * Computes a digest by feeding a stream to OpenSSL in 4096-byte chunks and writing the result as
 * hexadecimal text. The algorithm name is resolved before the first read, so an unknown name
 * leaves the stream untouched. The stream is not rewound, before or after.
 */
#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <memory>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Extensions/File/FileExts.hpp"

namespace CorvidFramework {

namespace {

struct DigestContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

const EVP_MD* DigestNamed(std::string_view algo) {
  std::string name;
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values.
  for (const char c : algo) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "md5") return EVP_md5();
  if (name == "sha1") return EVP_sha1();
  // An unknown name must not quietly give some other digest.
  throw alder::ArgumentException(alder::ArgumentException::DefaultMessage, "algo");
}

[[noreturn]] void ThrowDigestFailure() {
  throw alder::InvalidOperationException("The digest could not be computed.");
}

}  // namespace

std::string FileExts::HashFile(Stream& fs, std::string_view algo) {
  const EVP_MD* digest = DigestNamed(algo);
  // The deleter frees the context on every way out, also when a read throws.
  std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), digest, nullptr) != 1) ThrowDigestFailure();
  std::array<std::uint8_t, 4096> chunk{};
  // A read of 0 bytes ends the loop; a stream already at its end gives the digest of empty input.
  for (std::size_t got; (got = fs.Read(chunk)) != 0;) {
    if (EVP_DigestUpdate(context.get(), chunk.data(), got) != 1) ThrowDigestFailure();
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), value.data(), &length) != 1) ThrowDigestFailure();

  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so the byte 0xA7 becomes "a7".
    text += kHex[value[i] >> 4];
    text += kHex[value[i] & 0x0F];
  }
  return text;
}

}  // namespace CorvidFramework
