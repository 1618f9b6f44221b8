// The AES block of Util::Encryption (IV, then AES-CBC with PKCS #7 padding), against the NIST
// vectors and against openssl enc and base64, its eight forms and its errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilEncryption.hpp"
#include "tests/support/framework/expect_error.hpp"
#include "tests/support/framework/external_tool.hpp"

namespace {

using CorvidFramework::test::ByteArray;
using CorvidFramework::test::BytesFromHex;
using CorvidFramework::test::BytesOf;
using CorvidFramework::test::HexOf;
using CorvidFramework::test::PseudoRandomBytes;
using CorvidFramework::test::RunExternalTool;
using CorvidFramework::test::ScratchFolder;
using CorvidFramework::test::ThrowsExactly;
using CorvidFramework::Util::CryptographicException;
using CorvidFramework::Util::Encryption;

// The AES block size, the same for the three key lengths. A sealed block starts with this many
// bytes of IV.
constexpr std::size_t kIvSize = 16;

// The key length alone selects the variant: 16, 24 or 32 bytes for AES-128, AES-192 or AES-256.
const ByteArray kKey128 = BytesFromHex("2b7e151628aed2a6abf7158809cf4f3c");
const ByteArray kKey192 = BytesFromHex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b");
const ByteArray kKey256 =
    BytesFromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");

// Copies what follows the first from bytes, which must not be more than the vector holds. It is
// used to separate the ciphertext from the IV.
ByteArray Tail(const ByteArray& bytes, std::size_t from) {
  return ByteArray(bytes.begin() + static_cast<long>(from), bytes.end());
}
// Takes a by value, so the append works on a copy and the caller's vector is unchanged.
ByteArray Concat(ByteArray a, const ByteArray& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// SP 800-38A F.2: the four-block CBC vectors. Our blocks always end in a padding block, so each
// ciphertext is followed by the block that PKCS #7 padding of the 64-byte message adds.
TEST(EncryptionAesBlock, DecryptsTheNistCbcVectors) {
  const ByteArray iv = BytesFromHex("000102030405060708090a0b0c0d0e0f");
  // Four AES blocks, 64 bytes, shared by the three keys.
  const ByteArray plain = BytesFromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  struct Vector {
    const ByteArray& key;
    std::string_view cipher;
    // Without this block the decryptor would take the end of the real message for padding and fail
    // or cut it short.
    std::string_view paddingBlock;
  };
  const Vector kVectors[] = {
      {kKey128,
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7",
       "8cb82807230e1321d3fae00d18cc2012"},
      {kKey192,
       "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
       "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd",
       "612ccd79224b350935d45dd6a98f8176"},
      {kKey256,
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
       "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b",
       "3f461796d6b0d6b2e0c2a72b4d80e644"},
  };
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.key.size() * 8);
    // 16 bytes of IV, 64 of ciphertext and 16 of padding make 96, the layout the decryptor
    // expects.
    const ByteArray block =
        Concat(Concat(iv, BytesFromHex(v.cipher)), BytesFromHex(v.paddingBlock));
    EXPECT_EQ(HexOf(Encryption::AESDecryptByteToByte(block, v.key)), HexOf(plain));
  }
}

// Our blocks and openssl's must be the same bytes both ways: what we encrypt openssl decrypts
// under the IV we put in front, and what openssl encrypts under a chosen IV we decrypt. The
// larger sizes span several of the chunks the cipher's output goes out in.
TEST(EncryptionAesBlock, AgreesWithOpensslEncBothWays) {
  ScratchFolder dir;
  for (const ByteArray* key : {&kKey128, &kKey192, &kKey256}) {
    // The key length in bits picks the openssl cipher, for example 16 bytes give -aes-128-cbc.
    const std::string cipherName = "-aes-" + std::to_string(key->size() * 8) + "-cbc";
    // 15, 16 and 17 lie around a block boundary; 16 matters most, since a full block of data still
    // gets another full block of padding.
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 100u, 4101u, 65536u, 200003u}) {
      SCOPED_TRACE(cipherName + " " + std::to_string(size));
      // The seed depends on both sizes, so the data varies from case to case but is the same in
      // every run.
      const ByteArray plain =
          PseudoRandomBytes(size, static_cast<std::uint32_t>(size + key->size()));
      dir.Write("plain", plain);

      const ByteArray block = Encryption::AESEncryptByteToByte(plain, *key);
      // Padding adds between 1 and 16 bytes. For 15 bytes of data this gives 16 + 16 = 32, for 16
      // bytes 16 + 32 = 48, and for 100 bytes 16 + 112 = 128.
      ASSERT_EQ(block.size(), kIvSize + 16 * (size / 16 + 1));
      const std::string iv = HexOf(block.data(), kIvSize);
      // Our IV is random, so openssl has to be given the one taken from the block; only then can
      // the two ciphertexts be the same.
      auto run = RunExternalTool(
          {"openssl", "enc", cipherName, "-K", HexOf(*key), "-iv", iv, "-in", dir.Path("plain")},
          dir.Path("cipher"));
      ASSERT_EQ(run.exitStatus, 0) << run.errors;
      EXPECT_EQ(HexOf(Tail(block, kIvSize)), HexOf(dir.Read("cipher")));

      const std::string chosenIv = "f0e1d2c3b4a5968778695a4b3c2d1e0f";
      // With an explicit key and IV, openssl writes the bare ciphertext. The IV therefore has to
      // be put in front before our side can read it.
      run = RunExternalTool({"openssl", "enc", cipherName, "-K", HexOf(*key), "-iv", chosenIv,
                             "-in", dir.Path("plain")},
                            dir.Path("theirs"));
      ASSERT_EQ(run.exitStatus, 0) << run.errors;
      EXPECT_EQ(Encryption::AESDecryptByteToByte(Concat(BytesFromHex(chosenIv), dir.Read("theirs")),
                                                 *key),
                plain);
    }
  }
}

TEST(EncryptionAesBlock, TextFormIsTheBase64OfTheBlock) {
  ScratchFolder dir;
  const std::string text = "存档：第 3 关，🐉 ×2";
  const std::string sealed = Encryption::AESEncryptStringToString(text, kKey256);
  dir.Write("sealed", sealed);
  // Only outside tools undo the work here, base64 first and then openssl, so a fault shared by our
  // two directions would show.
  auto run = RunExternalTool({"base64", "-d", dir.Path("sealed")}, dir.Path("block"));
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const ByteArray block = dir.Read("block");
  // The IV and at least one cipher block must be there, or the reads and the split below would run
  // out of bounds.
  ASSERT_GE(block.size(), 2 * kIvSize);
  dir.Write("cipher", Tail(block, kIvSize));
  run = RunExternalTool({"openssl", "enc", "-d", "-aes-256-cbc", "-K", HexOf(kKey256), "-iv",
                         HexOf(block.data(), kIvSize), "-in", dir.Path("cipher")},
                        dir.Path("plain"));
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(dir.ReadText("plain"), text);
}

TEST(EncryptionAesBlock, EveryEncryptionDrawsANewIv) {
  const ByteArray plain = BytesOf("same plaintext");
  const ByteArray first = Encryption::AESEncryptByteToByte(plain, kKey128);
  const ByteArray second = Encryption::AESEncryptByteToByte(plain, kKey128);
  // Under one key and one IV, CBC turns equal plaintexts into equal ciphertexts, which would
  // reveal that two messages are the same.
  EXPECT_NE(HexOf(first.data(), kIvSize), HexOf(second.data(), kIvSize));
  // Decryption needs nothing but the key, since each block carries its own IV.
  EXPECT_EQ(Encryption::AESDecryptByteToByte(first, kKey128), plain);
  EXPECT_EQ(Encryption::AESDecryptByteToByte(second, kKey128), plain);
}

TEST(EncryptionAesForms, RoundTripAsEachPairOfFormsPromises) {
  const ByteArray bytes = PseudoRandomBytes(77, 7);
  const ByteArray empty;
  const std::string text = "héllo, 世界";
  const std::string base64Text = "AAECAwQF/w==";  // the bytes 00 01 02 03 04 05 ff

  EXPECT_EQ(
      Encryption::AESDecryptByteToByte(Encryption::AESEncryptByteToByte(bytes, kKey192), kKey192),
      bytes);
  EXPECT_EQ(Encryption::AESDecryptStringToString(
                Encryption::AESEncryptStringToString(text, kKey192), kKey192),
            text);
  // Sealing the UTF-8 bytes of a text and sealing the text itself are interchangeable, so the
  // forms can be mixed here and in the next check.
  EXPECT_EQ(Encryption::AESDecryptStringToString(
                Encryption::AESEncryptByteToString(BytesOf(text), kKey192), kKey192),
            text);
  EXPECT_EQ(
      Encryption::AESDecryptByteToByte(Encryption::AESEncryptStringToByte(text, kKey192), kKey192),
      BytesOf(text));
  // AESDecryptByteToString returns the Base64 of the plaintext bytes, not the bytes read as text:
  // 00 01 fe becomes "AAH+".
  EXPECT_EQ(Encryption::AESDecryptByteToString(
                Encryption::AESEncryptByteToByte({0x00, 0x01, 0xfe}, kKey192), kKey192),
            "AAH+");
  // AESDecryptStringToByte goes the other way and decodes the plaintext as Base64. It therefore
  // only suits a plaintext that is itself Base64, not arbitrary text.
  EXPECT_EQ(Encryption::AESDecryptStringToByte(
                Encryption::AESEncryptStringToString(base64Text, kKey192), kKey192),
            BytesFromHex("000102030405ff"));

  const ByteArray emptyBlock = Encryption::AESEncryptByteToByte(empty, kKey128);
  EXPECT_EQ(emptyBlock.size(), 32u) << "an IV and one block of padding";
  EXPECT_EQ(Encryption::AESDecryptByteToByte(emptyBlock, kKey128), empty);
  EXPECT_EQ(Encryption::AESDecryptByteToString(emptyBlock, kKey128), "");
}

TEST(EncryptionAesForms, PlaintextThatIsNotUtf8ReadsWithReplacementCharacters) {
  const ByteArray block = Encryption::AESEncryptByteToByte({'o', 'k', 0xff, '!'}, kKey128);
  const std::string sealed = Encryption::AESEncryptByteToString({'o', 'k', 0xff, '!'}, kKey128);
  // 0xff cannot occur in UTF-8, so the text form replaces it and the original byte is lost. The
  // byte form in the next check returns it unchanged, which makes it the one to use for binary
  // data.
  EXPECT_EQ(Encryption::AESDecryptStringToString(sealed, kKey128), "ok\xEF\xBF\xBD!");
  EXPECT_EQ(Encryption::AESDecryptByteToByte(block, kKey128), ByteArray({'o', 'k', 0xff, '!'}));
}

// --- errors ------------------------------------------------------------------------------------

constexpr const char* kBadKeySize = "Specified key is not a valid size for this algorithm.";
// The space at the end belongs to the text, as the comparison is exact.
constexpr const char* kContextInvalid = "context is invalid ! ";

TEST(EncryptionAesErrors, KeysOtherThan16_24Or32BytesAreRefusedByEveryForm) {
  // Both are sealed under a valid key, so the key is the only thing wrong in the decryption calls
  // below.
  const ByteArray block = Encryption::AESEncryptByteToByte({1, 2, 3}, kKey128);
  const std::string sealed = Encryption::AESEncryptByteToString({1, 2, 3}, kKey128);
  // The sizes are 0, 8, 15, 17 and 33 bytes: either side of 16, just past 32, and the output of
  // Generate8BytesAESKey, which does not serve as a key for these functions.
  const ByteArray keys[] = {{},
                            Encryption::Generate8BytesAESKey("short"),
                            ByteArray(15, 1),
                            ByteArray(17, 1),
                            ByteArray(33, 1)};
  for (const ByteArray& key : keys) {
    SCOPED_TRACE(key.size());
    EXPECT_TRUE(ThrowsExactly<CryptographicException>(
        [&] { Encryption::AESEncryptByteToByte({1}, key); }, kBadKeySize));
    // No plaintext does not excuse a bad key: the key is checked even when there is nothing to
    // encrypt.
    EXPECT_TRUE(ThrowsExactly<CryptographicException>(
        [&] { Encryption::AESEncryptByteToString({}, key); }, kBadKeySize));
    EXPECT_TRUE(ThrowsExactly<CryptographicException>(
        [&] { Encryption::AESEncryptStringToString("x", key); }, kBadKeySize));
    EXPECT_TRUE(ThrowsExactly<CryptographicException>(
        [&] { Encryption::AESEncryptStringToByte("x", key); }, kBadKeySize));
    EXPECT_TRUE(ThrowsExactly<CryptographicException>(
        [&] { Encryption::AESDecryptByteToByte(block, key); }, kBadKeySize));
    EXPECT_TRUE(ThrowsExactly<CryptographicException>(
        [&] { Encryption::AESDecryptByteToString(block, key); }, kBadKeySize));
    EXPECT_TRUE(ThrowsExactly<CryptographicException>(
        [&] { Encryption::AESDecryptStringToString(sealed, key); }, kBadKeySize));
    EXPECT_TRUE(ThrowsExactly<CryptographicException>(
        [&] { Encryption::AESDecryptStringToByte(sealed, key); }, kBadKeySize));
  }
}

TEST(EncryptionAesErrors, AnEmptyTextIsRefusedBeforeTheKeyIsLookedAt) {
  const ByteArray noKey;
  // The second key has no bytes and would be refused by itself. Expecting the text's error for it
  // too fixes the order of the two checks.
  for (const ByteArray* key : {&kKey128, &noKey}) {
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
        [&] { Encryption::AESEncryptStringToString("", *key); }, kContextInvalid));
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
        [&] { Encryption::AESEncryptStringToByte("", *key); }, kContextInvalid));
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
        [&] { Encryption::AESDecryptStringToString("", *key); }, kContextInvalid));
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
        [&] { Encryption::AESDecryptStringToByte("", *key); }, kContextInvalid));
  }
  // ThrowsExactly is given only a type and a text, so the parameter name needs a catch of its own.
  // That this call throws is checked in the loop above.
  try {
    Encryption::AESEncryptStringToString("", kKey128);
  } catch (const alder::ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), "context");
  }
}

TEST(EncryptionAesErrors, BlocksThatAreNotAnIvAndWholeCipherBlocksAreRefused) {
  struct Case {
    std::size_t size;
    const char* text;
  };
  // Fewer than 16 bytes cannot supply the IV. From 16 on the IV is complete and the remainder is
  // judged: 0, 15 and 24 bytes are not a positive multiple of 16.
  static constexpr Case kCases[] = {
      {0, "Specified initialization vector (IV) does not match the block size for this algorithm."},
      {15,
       "Specified initialization vector (IV) does not match the block size for this algorithm."},
      {16, "The input data is not a complete block."},
      {31, "The input data is not a complete block."},
      {40, "The input data is not a complete block."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    // Random content will do, since these sizes are refused before padding could matter.
    EXPECT_TRUE(ThrowsExactly<CryptographicException>(
        [&] { Encryption::AESDecryptByteToByte(PseudoRandomBytes(c.size, 3), kKey128); }, c.text));
  }
}

TEST(EncryptionAesErrors, PaddingThatDoesNotCheckOutIsRefused) {
  // The block of an empty plaintext decrypts to sixteen 0x10 bytes; flipping the IV's last
  // byte by 0x10 turns the final one into 0x00, never a valid pad.
  ByteArray block = Encryption::AESEncryptByteToByte({}, kKey128);
  // CBC combines the first decrypted block with the IV by XOR, so a bit flipped in the IV flips
  // the same bit of the plaintext: 0x10 ^ 0x10 is 0x00. The ciphertext itself is untouched.
  block[15] ^= 0x10;
  EXPECT_TRUE(ThrowsExactly<CryptographicException>(
      [&] { Encryption::AESDecryptByteToByte(block, kKey128); },
      "Padding is invalid and cannot be removed."));
}

TEST(EncryptionAesErrors, TextThatIsNotBase64IsAFormatError) {
  constexpr const char* kBadCharacter =
      "The input is not a valid Base-64 string as it contains a non-base 64 character, more than "
      "two padding "
      "characters, or an illegal character among the padding characters.";
  // Four characters pass as a length, so the characters themselves are at fault. The next text has
  // five, which fails on length.
  EXPECT_TRUE(ThrowsExactly<alder::FormatException>(
      [] { Encryption::AESDecryptStringToString("@@@@", kKey128); }, kBadCharacter));
  EXPECT_TRUE(ThrowsExactly<alder::FormatException>(
      [] { Encryption::AESDecryptStringToString("QUJD=", kKey128); },
      "Invalid length for a Base-64 char array or string."));
  // Eight characters, but the padding stands in the middle, where only data is allowed.
  EXPECT_TRUE(ThrowsExactly<alder::FormatException>(
      [] { Encryption::AESDecryptStringToString("QQ==QUJD", kKey128); }, kBadCharacter));
  // The plaintext of StringToByte must itself be Base64.
  const std::string sealed = Encryption::AESEncryptStringToString("not base64!", kKey128);
  // Here the outer Base64 and the decryption both succeed; the error comes from the second
  // decoding, of the plaintext, whose length is not a multiple of four.
  EXPECT_TRUE(ThrowsExactly<alder::FormatException>(
      [&] { Encryption::AESDecryptStringToByte(sealed, kKey128); },
      "Invalid length for a Base-64 char array or string."));
  // Four characters get past the length check, so this time the '!' is what fails.
  const std::string sealed4 = Encryption::AESEncryptStringToString("ab!d", kKey128);
  EXPECT_TRUE(ThrowsExactly<alder::FormatException>(
      [&] { Encryption::AESDecryptStringToByte(sealed4, kKey128); }, kBadCharacter));
}

}  // namespace
