/*
 * Moves whole files between disk and memory and computes digests of byte ranges, turning each
 * failure checked here into a PackError. The text functions wrap the byte functions, so text is
 * neither decoded nor given other line endings.
 */
#include "tools/alder-pack/file_io.hpp"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

#include "tools/alder-pack/pack_error.hpp"

namespace alder::pack {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::error_code error;
  // With an error_code this returns false instead of throwing, so a missing path, a folder and a
  // path that cannot be examined all end in the same message.
  if (!std::filesystem::is_regular_file(path, error))
    throw PackError(path.string() + ": no such file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackError(path.string() + ": cannot open the file");
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw PackError(path.string() + ": cannot read the file");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken gives fewer bytes than asked for; the count
  // catches that, so no zero-filled tail is returned.
  if (static_cast<std::uintmax_t>(in.gcount()) != size)
    throw PackError(path.string() + ": cannot read the file");
  return bytes;
}

std::string ReadFileText(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::error_code error;
  // The error is not looked at: if the folder could not be made, opening the file below fails and
  // reports it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  // A new file rather than the old one rewritten: in a staging folder the old one may be a hard
  // link into the folder in use.
  std::filesystem::remove(path, error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer and marks the stream as failed if that does not work, so the one
  // test after it covers opening, writing and flushing, a full disk included.
  out.close();
  if (!out) throw PackError(path.string() + ": cannot write the file");
}

void WriteFileText(const std::filesystem::path& path, std::string_view text) {
  WriteFileBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
    throw PackError("MD5 digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, two digits per byte: 0x0a becomes "0a", so leading zeros stay and the
    // length is fixed.
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace alder::pack
