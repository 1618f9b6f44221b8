/*
 * Computes a file's MD5 digest as lower-case hex text. The file is fed to the OpenSSL context
 * chunk by chunk, so memory use does not grow with its size. Failures, including those thrown
 * inside the chunk callback, end in the handlers, which log them and return an empty string.
 */
#include <openssl/evp.h>

#include <array>
#include <memory>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

namespace {

// Lets unique_ptr free the context on each way out, exceptions included.
struct DigestContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

[[noreturn]] void ThrowDigestFailure() {
  throw alder::InvalidOperationException("MD5 digest failed.");
}

}  // namespace

std::string FileTools::CreateMd5ForFile(const std::string& filename) {
  try {
    const std::filesystem::path path = FileToolsIo::ToPath(filename);
    // Read-only: a digest must not need write access or lock others out.
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) ThrowDigestFailure();
    FileToolsIo::ReadChunks(path, [&](const std::uint8_t* data, std::size_t size) {
      if (EVP_DigestUpdate(context.get(), data, size) != 1) ThrowDigestFailure();
    });
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) ThrowDigestFailure();

    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
      // High half first, and leading zeros stay: 0x05 gives "05", 0xA7 gives "a7".
      text += kHex[digest[i] >> 4];
      text += kHex[digest[i] & 0x0F];
    }
    return text;
  } catch (const alder::Exception& error) {
    LogCorvid::LogError(error);
    return {};
  } catch (const std::exception& error) {
    // Wrapped because other standard exceptions are not alder exceptions.
    LogCorvid::LogError(alder::Exception(error.what()));
    return {};
  }
}

}  // namespace CorvidFramework::Core
