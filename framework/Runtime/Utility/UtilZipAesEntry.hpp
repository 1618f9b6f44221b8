#pragma once
// Reading a zip entry encrypted with WinZip AES in the variant that stores no CRC (AE-2, what
// 7-Zip writes): libzip 1.7 checks a CRC on every entry it decrypts, so it refuses each such
// entry of 20 bytes or more with "CRC error". Such an entry is read here from its raw bytes
// instead: the password is checked against the stored verifier, the data decrypted (AES-CTR
// under a key derived with PBKDF2-HMAC-SHA1) and, when deflated, inflated; at the end the
// entry's authentication code (HMAC-SHA1 of the encrypted data) stands in for the CRC. The last
// bytes are handed out only once the code has matched; a code that does not match fails with
// libzip's own verdict for it, "CRC error", so whoever writes the data removes what it wrote.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct zip;
struct zip_file;

namespace CorvidFramework::Util::detail {

// What the central directory says about an entry read here.
struct AesEntry {
  int keyBits = 0;            // 128, 192 or 256
  int method = 0;             // ZIP_CM_STORE or ZIP_CM_DEFLATE, the method beneath the encryption
  std::uint64_t rawSize = 0;  // salt, verifier, encrypted data and code
  std::uint64_t size = 0;     // the data once decrypted and inflated
};

// The entry at `index` when it is one to read here: AES-encrypted, stored or deflated, CRC 0.
bool IsAesEntryWithoutCrc(::zip* archive, std::uint64_t index, AesEntry& entry);

class AesEntryReader {
 public:
  // `raw` is the entry opened for its encrypted bytes (ZIP_FL_ENCRYPTED) and stays the caller's.
  // IOException "No password provided" / "Wrong password provided" as libzip words them.
  AesEntryReader(::zip_file* raw, const AesEntry& entry, const std::string& password,
                 std::string name);
  ~AesEntryReader();
  AesEntryReader(const AesEntryReader&) = delete;
  AesEntryReader& operator=(const AesEntryReader&) = delete;

  // Fills `buffer` unless the data ends first; 0 at the end. IOException when the data is
  // damaged: "CRC error" when the authentication code does not match.
  std::size_t Read(void* buffer, std::size_t size);

 private:
  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace CorvidFramework::Util::detail
