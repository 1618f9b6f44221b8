/*
 * Turns the raw bytes of one encrypted zip entry into its plain data, in pieces of at most kChunk
 * bytes. An entry is first described from the central directory, then a reader is built on its
 * opened raw stream, then Read is called until it returns 0. Bytes are taken strictly forward: the
 * constructor takes salt and verifier, NextData feeds each piece to the MAC and decrypts it,
 * deflated entries are then inflated, and Finish takes the stored code. These steps share State,
 * whose encryptedLeft marks where the data stops and the code begins.
 */
#include "framework/Runtime/Utility/UtilZipAesEntry.hpp"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"

namespace CorvidFramework::Util::detail {

namespace {

// The WinZip AES format's constants.
constexpr int kIterations = 1000;
constexpr std::size_t kVerifierSize = 2;
constexpr std::size_t kCodeSize = 10;
constexpr std::size_t kBlock = 16;
// Raw bytes decrypted per step, and the keystream made for them at once.
constexpr std::size_t kChunk = 16 * 1024;

// libzip's wording for its own error codes, so these entries fail as every other entry does.
[[noreturn]] void ThrowZipCode(int code, std::string_view subject) {
  // The text belongs to the error object, so it is copied before zip_error_fini releases it.
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  throw alder::IOException(alder::Format("{0} : '{1}'", text, subject));
}

// ECB serves to encrypt bare counter blocks; XOR with the result makes the CTR mode. OpenSSL's own
// CTR counts big-endian, so its keystream would differ from the second block on.
const EVP_CIPHER* BlockCipher(int keyBits) {
  switch (keyBits) {
    case 128:
      return EVP_aes_128_ecb();
    case 192:
      return EVP_aes_192_ecb();
    default:
      return EVP_aes_256_ecb();
  }
}

struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct MacDeleter {
  void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

}  // namespace

// `entry` is written only when the result is true. Empty data has a CRC of 0 as well, so an empty
// entry of the variant that does store a CRC is also accepted, and checked by its code.
bool IsAesEntryWithoutCrc(::zip* archive, std::uint64_t index, AesEntry& entry) {
  zip_stat_t stat;
  if (zip_stat_index(archive, index, 0, &stat) != 0) return false;
  constexpr zip_uint64_t kNeeded = ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC | ZIP_STAT_SIZE |
                                   ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
  // A field of `stat` means something only when its valid bit is set, so the bits are tested
  // before the values.
  if ((stat.valid & kNeeded) != kNeeded || stat.crc != 0) return false;
  if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) return false;
  switch (stat.encryption_method) {
    case ZIP_EM_AES_128:
      entry.keyBits = 128;
      break;
    case ZIP_EM_AES_192:
      entry.keyBits = 192;
      break;
    case ZIP_EM_AES_256:
      entry.keyBits = 256;
      break;
    default:
      return false;
  }
  entry.method = stat.comp_method;
  entry.rawSize = stat.comp_size;
  entry.size = stat.size;
  return true;
}

struct AesEntryReader::State {
  ::zip_file* raw;
  AesEntry entry;
  std::string name;
  std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> cipher{EVP_CIPHER_CTX_new()};
  std::unique_ptr<EVP_MAC_CTX, MacDeleter> mac;
  std::array<unsigned char, kBlock> counter{};
  std::vector<unsigned char> keystream = std::vector<unsigned char>(kChunk);
  // kChunk means used up: the first byte decrypted makes FillKeystream run.
  std::size_t keystreamAt = kChunk;
  std::uint64_t encryptedLeft = 0;
  std::uint64_t produced = 0;
  bool finished = false;
  // Deflated entries only.
  z_stream inflater{};
  // Set once inflateInit2 has succeeded, so the destructor ends only a stream that was begun.
  bool inflating = false;
  bool inflated = false;
  std::vector<unsigned char> input;

  ~State() {
    if (inflating) inflateEnd(&inflater);
  }

  [[noreturn]] void Fail(int code) const { ThrowZipCode(code, name); }

  // zip_fread may return less than asked, so it is repeated until `size` bytes are in. An end
  // before that is an error, not a short read.
  void ReadRaw(unsigned char* to, std::size_t size) {
    while (size > 0) {
      const zip_int64_t got = zip_fread(raw, to, size);
      if (got < 0) {
        zip_error_t* error = zip_file_get_error(raw);
        Fail(zip_error_code_zip(error));
      }
      if (got == 0) Fail(ZIP_ER_EOF);
      to += got;
      size -= static_cast<std::size_t>(got);
    }
  }

  // The counter is little-endian in the block's first eight bytes and starts at 1.
  void FillKeystream() {
    for (std::size_t block = 0; block < kChunk; block += kBlock) {
      // Adds one with carry, going on to the next byte only when this one wraps to 0: FF 00
      // becomes 00 01, which is block 256.
      for (std::size_t i = 0; i < 8 && ++counter[i] == 0; ++i) {
      }
      std::copy(counter.begin(), counter.end(), keystream.begin() + block);
    }
    int written = 0;
    // Encrypts the counter blocks in place. With padding off and kChunk a multiple of 16, exactly
    // kChunk bytes come out.
    if (EVP_EncryptUpdate(cipher.get(), keystream.data(), &written, keystream.data(),
                          static_cast<int>(kChunk)) != 1)
      Fail(ZIP_ER_INTERNAL);
    keystreamAt = 0;
  }

  // The next `size` encrypted bytes (at most kChunk), authenticated and decrypted in place.
  void NextData(unsigned char* to, std::size_t size) {
    ReadRaw(to, size);
    encryptedLeft -= size;
    // The MAC covers the encrypted bytes, so it must take them before the XOR below overwrites
    // them.
    if (EVP_MAC_update(mac.get(), to, size) != 1) Fail(ZIP_ER_INTERNAL);
    // keystreamAt carries over between calls, so pieces need not be multiples of the block size.
    for (std::size_t i = 0; i < size; ++i) {
      if (keystreamAt == kChunk) FillKeystream();
      to[i] ^= keystream[keystreamAt++];
    }
  }

  // Whether the code stored after the data is the code of the data. Reads what is left of the
  // data unread, which counts all the same.
  bool CodeMatches() {
    std::vector<unsigned char> rest(kChunk);
    while (encryptedLeft > 0) {
      const std::size_t step =
          static_cast<std::size_t>(std::min<std::uint64_t>(encryptedLeft, kChunk));
      ReadRaw(rest.data(), step);
      encryptedLeft -= step;
      if (EVP_MAC_update(mac.get(), rest.data(), step) != 1) Fail(ZIP_ER_INTERNAL);
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> computed{};
    std::size_t computedSize = 0;
    // This ends the MAC, and the stored code is read just after it, so CodeMatches can run only
    // once per entry.
    if (EVP_MAC_final(mac.get(), computed.data(), &computedSize, computed.size()) != 1)
      Fail(ZIP_ER_INTERNAL);
    std::array<unsigned char, kCodeSize> stored{};
    ReadRaw(stored.data(), stored.size());
    // HMAC-SHA1 yields 20 bytes, of which the first 10 are stored and compared.
    return computedSize >= kCodeSize &&
           CRYPTO_memcmp(computed.data(), stored.data(), kCodeSize) == 0;
  }

  void Finish() {
    // Set before the checks: once they have run, even if they threw, Read returns 0 and does not
    // repeat them.
    finished = true;
    if (!CodeMatches()) Fail(ZIP_ER_CRC);
    // The expected size comes from the central directory, which the code does not cover, so it is
    // compared separately.
    if (produced != entry.size) Fail(ZIP_ER_INCONS);
  }

  // Data that does not inflate: a forged or damaged entry is reported as such first.
  [[noreturn]] void FailInflating() {
    finished = true;
    if (!CodeMatches()) Fail(ZIP_ER_CRC);
    Fail(ZIP_ER_COMPRESSED_DATA);
  }

  std::size_t ReadStored(unsigned char* to, std::size_t size) {
    // With 40000 bytes left and a buffer of 65536, successive calls return 16384, 16384 and 7232;
    // the third also runs Finish before it returns.
    const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(
        {encryptedLeft, static_cast<std::uint64_t>(size), static_cast<std::uint64_t>(kChunk)}));
    NextData(to, step);
    produced += step;
    if (encryptedLeft == 0) Finish();
    return step;
  }

  std::size_t ReadDeflated(unsigned char* to, std::size_t size) {
    inflater.next_out = to;
    inflater.avail_out = static_cast<uInt>(std::min<std::size_t>(size, kChunk));
    const uInt wanted = inflater.avail_out;
    // Repeats until at least one byte comes out or the stream ends, since a piece of input may
    // yield no output and a return of 0 would read as the end. Input not yet consumed stays in
    // `input` for the next call.
    while (inflater.avail_out == wanted && !inflated) {
      if (inflater.avail_in == 0 && encryptedLeft > 0) {
        const auto step =
            static_cast<std::size_t>(std::min<std::uint64_t>(encryptedLeft, input.size()));
        NextData(input.data(), step);
        inflater.next_in = input.data();
        inflater.avail_in = static_cast<uInt>(step);
      }
      const int code = inflate(&inflater, Z_NO_FLUSH);
      if (code == Z_STREAM_END) {
        inflated = true;
      } else if (code != Z_OK) {
        FailInflating();  // Z_BUF_ERROR here: the data ended before the deflate stream did
      }
    }
    const std::size_t got = wanted - inflater.avail_out;
    produced += got;
    if (inflated) Finish();
    return got;
  }
};

AesEntryReader::AesEntryReader(::zip_file* raw, const AesEntry& entry, const std::string& password,
                               std::string name)
    : _state(std::make_unique<State>()) {
  State& state = *_state;
  state.raw = raw;
  state.entry = entry;
  state.name = std::move(name);
  if (password.empty()) state.Fail(ZIP_ER_NOPASSWD);

  const std::size_t keySize = static_cast<std::size_t>(entry.keyBits) / 8;
  const std::size_t saltSize = keySize / 2;
  // Keeps the unsigned subtraction below from wrapping. For a 256-bit key the overhead is 16 + 2 +
  // 10 = 28 bytes, so a rawSize of 100 leaves 72 of data.
  if (entry.rawSize < saltSize + kVerifierSize + kCodeSize) state.Fail(ZIP_ER_INCONS);
  state.encryptedLeft = entry.rawSize - saltSize - kVerifierSize - kCodeSize;

  std::array<unsigned char, 16 + kVerifierSize> head{};
  state.ReadRaw(head.data(), saltSize + kVerifierSize);
  // Holds the AES key, the HMAC key and the verifier in that order: 32 + 32 + 2 = 66 bytes for 256
  // bits, 16 + 16 + 2 = 34 for 128.
  std::array<unsigned char, 2 * 32 + kVerifierSize> keys{};
  const std::size_t keysSize = 2 * keySize + kVerifierSize;
  if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), head.data(),
                             static_cast<int>(saltSize), kIterations, static_cast<int>(keysSize),
                             keys.data()) != 1)
    state.Fail(ZIP_ER_INTERNAL);
  // Two bytes let about one wrong password in 65536 pass; the authentication code then fails at
  // the end of the data.
  if (CRYPTO_memcmp(keys.data() + 2 * keySize, head.data() + saltSize, kVerifierSize) != 0)
    state.Fail(ZIP_ER_WRONGPASSWD);

  if (!state.cipher ||
      EVP_EncryptInit_ex(state.cipher.get(), BlockCipher(entry.keyBits), nullptr, keys.data(),
                         nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(state.cipher.get(), 0) != 1)
    state.Fail(ZIP_ER_INTERNAL);
  EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  if (hmac) state.mac.reset(EVP_MAC_CTX_new(hmac));
  // The context holds its own reference to the algorithm, so this one can go; freeing null does
  // nothing.
  EVP_MAC_free(hmac);
  char digest[] = "SHA1";
  const OSSL_PARAM parameters[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_end()};
  if (!state.mac || EVP_MAC_init(state.mac.get(), keys.data() + keySize, keySize, parameters) != 1)
    state.Fail(ZIP_ER_INTERNAL);
  OPENSSL_cleanse(keys.data(), keys.size());

  if (entry.method == ZIP_CM_DEFLATE) {
    // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer.
    if (inflateInit2(&state.inflater, -MAX_WBITS) != Z_OK) state.Fail(ZIP_ER_ZLIB);
    state.inflating = true;
    state.input.resize(kChunk);
  }
}

// Defined here because unique_ptr needs the complete State to delete it.
AesEntryReader::~AesEntryReader() = default;

std::size_t AesEntryReader::Read(void* buffer, std::size_t size) {
  State& state = *_state;
  if (state.finished || size == 0) return 0;
  auto* to = static_cast<unsigned char*>(buffer);
  if (state.entry.method == ZIP_CM_DEFLATE) return state.ReadDeflated(to, size);
  // Reached only for a stored entry without data, as ReadStored finishes any other itself; its
  // code is still checked.
  if (state.encryptedLeft == 0) {
    state.Finish();
    return 0;
  }
  return state.ReadStored(to, size);
}

}  // namespace CorvidFramework::Util::detail
