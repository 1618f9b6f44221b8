/*
 * Feeds bundle contents into an OpenSSL MD5 digest and returns the result as two 64-bit halves.
 * The constructor hashes the flags, Add appends entries in call order, and Finish closes the
 * digest, so it comes last and once.
 */
#include "engine/assets/content_hash.hpp"

#include <openssl/evp.h>

#include <array>

namespace alder::bundlefile::detail {

struct ContentHasher::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

ContentHasher::ContentHasher(std::uint16_t flags) : _context(std::make_unique<Context>()) {
  EVP_DigestInit_ex(_context->md, EVP_md5(), nullptr);
  const std::uint8_t le[2] = {static_cast<std::uint8_t>(flags),
                              static_cast<std::uint8_t>(flags >> 8)};
  Update(le, sizeof le);
}

// Defined here because unique_ptr needs the complete Context to delete it.
ContentHasher::~ContentHasher() = default;

void ContentHasher::Update(const void* data, std::size_t size) {
  EVP_DigestUpdate(_context->md, data, size);
}

// The 0 byte and the size mark where path and data end. A size of 300 is hashed as 2C 01 and six
// zero bytes.
void ContentHasher::Add(std::string_view path, AssetKind kind, std::span<const std::uint8_t> data) {
  Update(path.data(), path.size());
  std::array<std::uint8_t, 10> tail{};
  tail[0] = 0;
  tail[1] = static_cast<std::uint8_t>(kind);
  const std::uint64_t size = data.size();
  for (int i = 0; i < 8; ++i) tail[2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  Update(tail.data(), tail.size());
  Update(data.data(), data.size());
}

Hash128 ContentHasher::Finish() {
  std::array<unsigned char, 16> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(_context->md, digest.data(), &length);
  Hash128 hash;
  // The first digest byte becomes the top byte of u0.
  for (int i = 0; i < 8; ++i) hash.u0 = (hash.u0 << 8) | digest[i];
  for (int i = 8; i < 16; ++i) hash.u1 = (hash.u1 << 8) | digest[i];
  return hash;
}

}  // namespace alder::bundlefile::detail
