// Digests, authentication codes, identifiers, key shaping, verification codes and XOR of
// Util::Encryption, against published vectors and against md5sum and openssl dgst.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <regex>
#include <set>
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
using CorvidFramework::Util::Encryption;

// Works on its own copy of the text. The lambda takes unsigned char because toupper is undefined
// for a negative char, which a byte above 127 can be. The vectors below are lower case, so this
// derives the upper-case form that the text-based calls answer with.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Keeps each byte as it is, zero bytes and bytes above 127 included, so a binary key or message
// can go through parameters that take text.
std::string TextOf(const ByteArray& bytes) { return std::string(bytes.begin(), bytes.end()); }

// --- MD5 ---------------------------------------------------------------------------------------

TEST(EncryptionMd5, AnswersTheRfc1321TestSuiteInEveryForm) {
  // One row serves all four calls: the digest is stored once in lower case, and the upper-case and
  // 16-digit forms are derived from it in the loop.
  struct Vector {
    std::string_view text;
    std::string_view digest;
  };
  static constexpr Vector kSuite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Vector& v : kSuite) {
    SCOPED_TRACE(std::string(v.text));
    // Three of the calls answer in upper case and GenerateMD5 in lower case, so both spellings are
    // needed.
    const std::string upper = Upper(std::string(v.digest));
    EXPECT_EQ(Encryption::MD5Encrypt32(v.text), upper);
    EXPECT_EQ(Encryption::MD5Encrypt(v.text), upper);
    // Two digits stand for one byte, so offset 8 skips four bytes and 16 digits cover the next
    // eight. For "abc" the full digest 900150983CD24FB0D6963F7D28E17F72 gives 3CD24FB0D6963F7D.
    EXPECT_EQ(Encryption::MD5Encrypt16(v.text), upper.substr(8, 16))
        << "bytes 4 to 11 of the digest";
    EXPECT_EQ(Encryption::GenerateMD5(BytesOf(v.text)), v.digest);
  }
}

// Each input goes to a file for md5sum and straight from memory to GenerateMD5, so two separate
// implementations must agree on the same bytes.
TEST(EncryptionMd5, MatchesMd5sumAcrossPaddingBoundariesAndLargeInput) {
  ScratchFolder dir;
  // 55/56 and 63/64/65 straddle the points where MD5's length padding needs another block.
  for (const std::size_t size : {1u, 55u, 56u, 63u, 64u, 65u, 1000u, (1u << 20) + 3u}) {
    SCOPED_TRACE(size);
    const ByteArray data = PseudoRandomBytes(size, static_cast<std::uint32_t>(size));
    dir.Write("data", data);
    const auto run = RunExternalTool({"md5sum", dir.Path("data")}, dir.Path("sum"));
    // Stops the test here when the tool fails, because the sum file would then hold nothing worth
    // comparing.
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    // md5sum prints the 32 lower-case digits first and the file name after them, so only the front
    // of the line is compared.
    EXPECT_EQ(Encryption::GenerateMD5(data), dir.ReadText("sum").substr(0, 32));
  }
  // A text digests as its UTF-8 bytes.
  const std::string text = "验证码 ü € 🐉";
  dir.Write("text", text);
  const auto run = RunExternalTool({"md5sum", dir.Path("text")}, dir.Path("sum"));
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  // The text call answers in upper case, so the tool's digits are raised before the comparison.
  EXPECT_EQ(Encryption::MD5Encrypt32(text), Upper(dir.ReadText("sum").substr(0, 32)));
}

// --- HMAC --------------------------------------------------------------------------------------

struct HmacVector {
  std::string_view name;
  std::string key;
  std::string data;
  std::string_view mac;     // lower-case hexadecimal
  std::string_view base64;  // empty where the table leaves it out
};

// Builds the hexadecimal text first and decodes it in one go: Repeat("0b", 20) becomes 40 digits
// and then 20 bytes of value 0x0b. A count of zero leaves the text empty.
std::string Repeat(std::string_view hexByte, int count) {
  std::string hex;
  for (int i = 0; i < count; ++i) hex += hexByte;
  return TextOf(BytesFromHex(hex));
}

// Cases 6 and 7 use 80-byte keys, longer than SHA-1's 64-byte block, so they pass only if the key
// is hashed before use. Rows with an empty base64 are still checked in hexadecimal and for their
// Base64 length.
std::vector<HmacVector> Rfc2202Sha1() {
  return {
      {"1", Repeat("0b", 20), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00",
       "thcxhlUFcmTii8C2+zeMjvFGvgA="},
      {"2", "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79",
       "7/zfauXrL6LSdBbV8YTfnCWafHk="},
      {"3", Repeat("aa", 20), Repeat("dd", 50), "125d7342b9ac11cd91a39af48aa17b4f63f175d3",
       "El1zQrmsEc2Ro5r0iqF7T2PxddM="},
      {"4", TextOf(BytesFromHex("0102030405060708090a0b0c0d0e0f10111213141516171819")),
       Repeat("cd", 50), "4c9007f4026250c6bc8414f9bf50c86c2d7235da",
       "TJAH9AJiUMa8hBT5v1DIbC1yNdo="},
      {"5", Repeat("0c", 20), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04",
       ""},
      {"6", Repeat("aa", 80), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112", ""},
      {"7", Repeat("aa", 80),
       "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91", ""},
  };
}

// Case 5 is absent because the standard gives its code cut to 128 bits, while the test compares
// whole codes. The 131-byte keys of cases 6 and 7 exceed the 64-byte block and must be hashed
// first.
std::vector<HmacVector> Rfc4231Sha256() {
  return {
      {"1", Repeat("0b", 20), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
       "sDRMYdjbOFNcqK/OrwvxK4gdwgDJgz2nJuk3bC4yz/c="},
      {"2", "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
       "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM="},
      {"3", Repeat("aa", 20), Repeat("dd", 50),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
       "dz6pHjaADkaFTbjr0JGBpylZCYs++MEi2WNVFM7VZf4="},
      {"4", TextOf(BytesFromHex("0102030405060708090a0b0c0d0e0f10111213141516171819")),
       Repeat("cd", 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b",
       "glWKOJpEPA6kzIGYmfIIOoXw+qPlePgHei4/9GcpZls="},
      {"6", Repeat("aa", 131), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54", ""},
      {"7", Repeat("aa", 131),
       "This is a test using a larger than block-size key and a larger than block-size data. The "
       "key needs to be "
       "hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2", ""},
  };
}

// The calls take the data first and the key second. HMAC is not symmetric in the two, so swapping
// them fails the vectors.
TEST(EncryptionHmac, Sha1AnswersRfc2202) {
  for (const HmacVector& v : Rfc2202Sha1()) {
    SCOPED_TRACE(v.name);
    const std::string upper = Upper(std::string(v.mac));
    EXPECT_EQ(Encryption::HmacSHA1(v.data, v.key), upper);
    EXPECT_EQ(Encryption::HmacSHA1ToHex(v.data, v.key), upper);
    // An empty field means that no value is listed, not that the answer is empty, so the
    // comparison has to be skipped.
    if (!v.base64.empty()) {
      EXPECT_EQ(Encryption::HmacSHA1ToBase64(v.data, v.key), v.base64);
    }
    // SHA-1 yields 20 bytes, which is six groups of three and two bytes over. That makes seven
    // groups of four characters, 28 with the padding sign.
    EXPECT_EQ(Encryption::HmacSHA1ToBase64(v.data, v.key).size(), 28u);
  }
}

// Checks the same three output forms as the SHA-1 test, here for a 32-byte code.
TEST(EncryptionHmac, Sha256AnswersRfc4231) {
  for (const HmacVector& v : Rfc4231Sha256()) {
    SCOPED_TRACE(v.name);
    const std::string upper = Upper(std::string(v.mac));
    EXPECT_EQ(Encryption::HmacSHA256(v.data, v.key), upper);
    EXPECT_EQ(Encryption::HmacSHA256ToHex(v.data, v.key), upper);
    if (!v.base64.empty()) {
      EXPECT_EQ(Encryption::HmacSHA256ToBase64(v.data, v.key), v.base64);
    }
    // 32 bytes are ten groups of three and two bytes over, so Base64 needs eleven groups of four
    // characters, 44 in all.
    EXPECT_EQ(Encryption::HmacSHA256ToBase64(v.data, v.key).size(), 44u);
  }
}

// Covers what the published tables lack: an empty key, an empty message and text outside ASCII,
// with openssl giving the expected code.
TEST(EncryptionHmac, MatchesOpensslDgstForTextKeysIncludingEmptyOnes) {
  struct Case {
    std::string_view context;
    std::string_view key;
  };
  // The last key is 73 bytes long, past the 64-byte block that SHA-1 and SHA-256 share, so it
  // takes the path where the key is hashed first.
  static constexpr Case kCases[] = {
      {"", ""},
      {"payload", ""},
      {"", "key"},
      {"订单号=42&金额=6.00", "密钥"},
      {"The quick brown fox jumps over the lazy dog",
       "a key longer than the sixty-four byte block of both digests, to be hashed"},
  };
  ScratchFolder dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.context) + " / " + std::string(c.key));
    // Written once for each case, since both digests below read the same message.
    dir.Write("data", c.context);
    for (const char* digest : {"-sha1", "-sha256"}) {
      const auto run = RunExternalTool(
          {"openssl", "dgst", digest, "-hmac", std::string(c.key), dir.Path("data")},
          dir.Path("mac"));
      ASSERT_EQ(run.exitStatus, 0) << run.errors;
      // The line break goes first so that it does not end up in the code. The hexadecimal digits
      // hold no space, so the text after the last space is the whole code even if the path before
      // it contains spaces.
      std::string line = dir.ReadText("mac");  // "HMAC-SHA1(<path>)= <hex>\n"
      while (!line.empty() && line.back() == '\n') line.pop_back();
      const std::string expected = Upper(line.substr(line.rfind(' ') + 1));
      // digest is a plain character pointer. Comparing it with a string_view compares the
      // characters, where == on two pointers would compare addresses.
      const std::string mac = digest == std::string_view("-sha1")
                                  ? Encryption::HmacSHA1(c.context, c.key)
                                  : Encryption::HmacSHA256(c.context, c.key);
      EXPECT_EQ(mac, expected) << digest;
    }
  }
}

// --- GUID --------------------------------------------------------------------------------------

TEST(EncryptionGuid, WritesEachFormWithVersionFourAndTheRfcVariant) {
  const std::string hex = "[0-9a-f]";
  // The fixed 4 that opens the third group is the version. The variant sets the top two bits of
  // the fourth group to 10, which leaves 8, 9, a or b as its first digit.
  const std::string d =
      hex + "{8}-" + hex + "{4}-4" + hex + "{3}-[89ab]" + hex + "{3}-" + hex + "{12}";
  struct Form {
    Encryption::GUIDFormat format;
    std::string pattern;
    std::size_t length;
  };
  // The lengths follow from 32 digits: D adds four hyphens for 36, and B and P add a pair of
  // brackets for 38. X gives every part its own 0x and separates the parts with commas, which
  // comes to 68.
  const Form kForms[] = {
      {Encryption::GUIDFormat::N, hex + "{12}4" + hex + "{3}[89ab]" + hex + "{15}", 32},
      {Encryption::GUIDFormat::D, d, 36},
      {Encryption::GUIDFormat::B, "\\{" + d + "\\}", 38},
      {Encryption::GUIDFormat::P, "\\(" + d + "\\)", 38},
      {Encryption::GUIDFormat::X,
       "\\{0x" + hex + "{8},0x" + hex + "{4},0x4" + hex + "{3},\\{0x[89ab]" + hex + ",(0x" + hex +
           "{2},){6}0x" + hex + "{2}\\}\\}",
       68},
  };
  for (const Form& form : kForms) {
    const std::string guid = Encryption::GUID(form.format);
    SCOPED_TRACE(guid);
    EXPECT_EQ(guid.size(), form.length);
    // regex_match has to cover the whole string, so stray characters before or after the
    // identifier fail too.
    EXPECT_TRUE(std::regex_match(guid, std::regex(form.pattern)));
  }
  // The first row is the N form, so its pattern also describes a call without an argument.
  EXPECT_TRUE(std::regex_match(Encryption::GUID(), std::regex(kForms[0].pattern)))
      << "N is the default";
}

TEST(EncryptionGuid, NeverRepeats) {
  std::set<std::string> seen;
  // insert reports false in second when the value is already in the set, so one repeat among the
  // thousand fails on the round where it appears.
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(seen.insert(Encryption::GUID()).second);
}

// --- AES keys from text --------------------------------------------------------------------------

TEST(EncryptionAesKey, CutsOrZeroPadsTheUtf8BytesToTheKeySize) {
  // expectedHex shows each byte as two digits, which makes the zero padding visible.
  struct Case {
    std::string_view key;
    std::size_t size;
    std::string_view expectedHex;
  };
  // "hello" has 5 bytes and gets 11 zero bytes, while the 20-byte key loses its last four. An
  // empty text gives an empty key, not 16 zero bytes.
  static constexpr Case kCases[] = {
      {"hello", 16, "68656c6c6f0000000000000000000000"},
      {"0123456789abcdefghij", 16, "30313233343536373839616263646566"},
      {"0123456789abcdef", 16, "30313233343536373839616263646566"},
      {"", 16, ""},
      {"abc", 8, "6162630000000000"},
      {"ab", 24, "616200000000000000000000000000000000000000000000"},
      {"ab", 32, "6162000000000000000000000000000000000000000000000000000000000000"},
      // 15 ASCII bytes then the three bytes of "密": the cut keeps only its first byte.
      {"123456789012345密", 16, "313233343536373839303132333435e5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + " -> " + std::to_string(c.size));
    ByteArray key;
    // The size picks the call, as each key length has its own. Only the 32-byte row reaches the
    // default branch, so a row with a new size needs its own case.
    switch (c.size) {
      case 8:
        key = Encryption::Generate8BytesAESKey(c.key);
        break;
      case 16:
        key = Encryption::Generate16BytesAESKey(c.key);
        break;
      case 24:
        key = Encryption::Generate24BytesAESKey(c.key);
        break;
      default:
        key = Encryption::Generate32BytesAESKey(c.key);
        break;
    }
    EXPECT_EQ(HexOf(key), c.expectedHex);
  }
}

// --- Verification codes
// ----------------------------------------------------------------------------

constexpr std::string_view kCodeAlphabet =
    "abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ1234567890@#$%&?";

// The alphabet has 62 characters: 23 letters in each case, without i, l and o, then ten digits and
// six signs.
TEST(EncryptionValidateCode, HasTheAskedLengthFromTheAlphabet) {
  // Zero and negative lengths both give an empty code instead of an error.
  EXPECT_EQ(Encryption::CreateValidateCode(0), "");
  EXPECT_EQ(Encryption::CreateValidateCode(-5), "");
  for (const int length : {1, 6, 1000}) {
    const std::string code = Encryption::CreateValidateCode(length);
    ASSERT_EQ(code.size(), static_cast<std::size_t>(length));
    EXPECT_EQ(code.find_first_not_of(kCodeAlphabet), std::string::npos) << code;
  }
  // Two fair draws of 32 characters agree with a chance of 1 in 62 to the power 32, so equal codes
  // mean that the generator repeats itself.
  EXPECT_NE(Encryption::CreateValidateCode(32), Encryption::CreateValidateCode(32));
}

// A byte taken modulo 62 would make the first eight characters a quarter more likely than the
// rest; the chi-square of that bias over this sample is about 880, against about 61 expected
// for a fair draw. The bound leaves a fair draw a chance of failing far below one in a billion.
TEST(EncryptionValidateCode, DrawsEveryCharacterEquallyOften) {
  // 2000 for each of 62 characters makes a sample of 124000. A byte has 256 values and 256 = 4 *
  // 62 + 8, so a plain modulo gives the first eight characters five values each and the others
  // four.
  constexpr int kPerCharacter = 2000;
  const std::string code =
      Encryption::CreateValidateCode(kPerCharacter * static_cast<int>(kCodeAlphabet.size()));
  std::array<int, 256> counts{};
  // The cast keeps the index within 0 to 255, where a plain char could be negative.
  for (const char c : code) ++counts[static_cast<unsigned char>(c)];
  double chiSquare = 0;
  for (const char c : kCodeAlphabet) {
    // A character drawn 2100 times deviates by 100 and adds 100 * 100 / 2000 = 5 to the sum.
    const double deviation = counts[static_cast<unsigned char>(c)] - kPerCharacter;
    chiSquare += deviation * deviation / kPerCharacter;
  }
  EXPECT_LT(chiSquare, 160.0);
}

// --- XOR
// ---------------------------------------------------------------------------------------------

TEST(EncryptionXor, RepeatsTheKeyOverTheContext) {
  struct Case {
    std::string_view context;
    std::string_view key;
    std::string_view expected;
  };
  // Seven zero bytes show the key itself: 010203 runs twice and starts again for the last byte. A
  // key longer than the context leaves its rest unused, and an empty context gives an empty result
  // even with an empty key.
  static constexpr Case kCases[] = {
      {"00000000000000", "010203", "01020301020301"},
      {"ff00ff00", "0f", "f00ff00f"},
      {"616263", "616263646566", "000000"},
      {"", "", ""},
      {"", "01", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.context) + " ^ " + std::string(c.key));
    const ByteArray context = BytesFromHex(c.context);
    const ByteArray key = BytesFromHex(c.key);
    const ByteArray encrypted = Encryption::XorEncrypt(context, key);
    EXPECT_EQ(HexOf(encrypted), c.expected);
    // XOR with the same key undoes itself, so decrypting must bring back the exact input bytes.
    EXPECT_EQ(Encryption::XorDecrypt(encrypted, key), context);
  }
}

// An empty key fails only when there is data to combine with it, as the table above accepts it
// with an empty context. Both the exception type and its text are pinned.
TEST(EncryptionXor, RefusesAnEmptyKeyForData) {
  EXPECT_TRUE(ThrowsExactly<alder::DivideByZeroException>(
      [] {
        Encryption::XorEncrypt({1, 2}, {});
      },
      "Attempted to divide by zero."));
}

}  // namespace
