// The compressed block of Util::Compression (4-byte little-endian length, then one GZip
// member), against gzip and base64, and its refusal of blocks whose parts disagree.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilCompression.hpp"
#include "tests/support/framework/expect_error.hpp"
#include "tests/support/framework/external_tool.hpp"

// The largest single allocation shows that a forged length field is refused before the
// output it announces is allocated.
#include "tests/support/allocation_counter.hpp"

using alder::test::g_largestAllocation;

namespace {

using CorvidFramework::test::ByteArray;
using CorvidFramework::test::BytesOf;
using CorvidFramework::test::HexOf;
using CorvidFramework::test::PseudoRandomBytes;
using CorvidFramework::test::RunExternalTool;
using CorvidFramework::test::ScratchFolder;
using CorvidFramework::test::ThrowsExactly;
using CorvidFramework::Util::Compression;
using CorvidFramework::Util::InvalidDataException;

// Everything in a block before this offset is the length field; everything after it is the GZip
// member.
constexpr std::size_t kFieldSize = 4;

// The block must hold at least kFieldSize bytes, otherwise the start iterator would lie beyond its
// end.
ByteArray MemberOf(const ByteArray& block) {
  return ByteArray(block.begin() + kFieldSize, block.end());
}

// Puts any claimed length in front of any member, so a test can make the two disagree. With an
// empty member the result is just the four field bytes.
ByteArray WithLengthField(std::uint32_t field, const ByteArray& member) {
  ByteArray block(kFieldSize + member.size());
  // Lowest byte first: 300 is 0x12c, which gives 2c 01 00 00.
  for (std::size_t i = 0; i < kFieldSize; ++i)
    block[i] = static_cast<std::uint8_t>(field >> (8 * i));
  std::copy(member.begin(), member.end(), block.begin() + kFieldSize);
  return block;
}

// Text-like data that deflate actually works on, unlike random bytes.
ByteArray WordSoup(std::size_t size) {
  static constexpr std::string_view kWords[] = {"dragon ", "checkpoint ", "lantern ", "jump ",
                                                "glide ",  "{\"id\":",    "42, ",     "\"name\":\"",
                                                "星星 ",   "\n"};
  // One pick per output byte is enough, since every word has at least one byte. For size 0 the
  // loop body is not entered, so the modulo by an empty list is not evaluated.
  const ByteArray picks = PseudoRandomBytes(size, 11);
  ByteArray soup;
  for (std::size_t i = 0; soup.size() < size; ++i) {
    const std::string_view word = kWords[picks[i % picks.size()] % std::size(kWords)];
    soup.insert(soup.end(), word.begin(), word.end());
  }
  // The last word usually overshoots, so cut to the exact size. That may split a multi-byte
  // character, which is harmless because the soup is treated as bytes.
  soup.resize(size);
  return soup;
}

// Unpacks with the gzip program, so that an error shared by our own compressor and decompressor
// cannot hide. The tool works on files, hence the trip through the scratch folder.
ByteArray GunzipWithTool(const ScratchFolder& dir, const ByteArray& member) {
  dir.Write("member.gz", member);
  const auto run = RunExternalTool({"gzip", "-dc", dir.Path("member.gz")}, dir.Path("gunzipped"));
  // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in functions
  // that return void.
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  return dir.Read("gunzipped");
}

// --- the block ---------------------------------------------------------------------------------

TEST(CompressionBlock, StartsWithTheLittleEndianLengthThenAPlainGzipHeader) {
  const ByteArray block = Compression::CompressBytes(PseudoRandomBytes(300, 1));
  // A GZip member has a ten-byte header and an eight-byte trailer, so anything shorter is
  // malformed; stopping here also keeps the fixed offsets below in bounds.
  ASSERT_GE(block.size(), kFieldSize + 18);
  EXPECT_EQ(HexOf(block.data(), 4), "2c010000");
  EXPECT_EQ(HexOf(block.data() + 4, 3), "1f8b08") << "GZip magic and the deflate method";
  // Byte 3 of the member is its flag byte. Zero means the header is exactly ten bytes long, which
  // the damaged-member cases further down rely on when they address the first deflate byte as
  // member[10].
  EXPECT_EQ(block[7], 0) << "no name, comment or extra field";
}

TEST(CompressionBlock, GzipReadsTheMemberAndWeReadTheBlockBack) {
  ScratchFolder dir;
  // Covers no data, bytes that hardly compress, multi-byte text, and a mebibyte each of random and
  // of repetitive data.
  const ByteArray inputs[] = {{},
                              PseudoRandomBytes(300, 2),
                              BytesOf("{\"关卡\":3,\"分数\":9000}"),
                              PseudoRandomBytes(1 << 20, 3),
                              WordSoup(1 << 20)};
  for (const ByteArray& input : inputs) {
    SCOPED_TRACE(input.size());
    const ByteArray block = Compression::CompressBytes(input);
    EXPECT_EQ(GunzipWithTool(dir, MemberOf(block)), input);
    EXPECT_EQ(Compression::DecompressBytes(block), input);
  }
}

TEST(CompressionBlock, ReadsMembersThatGzipWroteWithNameAndTime) {
  ScratchFolder dir;
  const ByteArray input = WordSoup(100000);
  dir.Write("level.json", input);
  for (const char* level : {"-1", "-9"}) {
    SCOPED_TRACE(level);
    // Given a file argument, gzip writes the name and time into the header, so this member has a
    // variable-length part that our own blocks lack.
    const auto run =
        RunExternalTool({"gzip", "-c", level, dir.Path("level.json")}, dir.Path("level.json.gz"));
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const ByteArray member = dir.Read("level.json.gz");
    // 0x08 is the header flag for a stored name. Without it the case would not test the skipping
    // of that field, so stop here.
    ASSERT_NE(member[3] & 0x08, 0) << "gzip stores the file name";
    // A gzip file has no leading length field, so one is added to make it a block.
    EXPECT_EQ(Compression::DecompressBytes(
                  WithLengthField(static_cast<std::uint32_t>(input.size()), member)),
              input);
  }
}

TEST(CompressionBlock, DataDeflatedAsFarAsDeflateGoesIsNotMistakenForAForgedLength) {
  ScratchFolder dir;
  // A run of zeros comes close to the best ratio deflate can reach, about 1032 to 1. At that ratio
  // 8,388,608 bytes need at least 8,129 bytes of member, so an honest block lies near the bound
  // that the reader applies to claimed lengths.
  const ByteArray zeros(8 << 20, 0);
  EXPECT_EQ(Compression::DecompressBytes(Compression::CompressBytes(zeros)), zeros);
  dir.Write("zeros", zeros);
  // -n leaves out the name and time and -9 asks for the strongest compression, which keeps the
  // member small and thus the claimed length as near the bound as possible.
  const auto run =
      RunExternalTool({"gzip", "-c", "-n", "-9", dir.Path("zeros")}, dir.Path("zeros.gz"));
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(Compression::DecompressBytes(WithLengthField(8 << 20, dir.Read("zeros.gz"))), zeros);
}

TEST(CompressionBlock, ReadsOnlyTheFirstMember) {
  const ByteArray first = BytesOf("first member");
  ByteArray block = Compression::CompressBytes(first);
  const ByteArray second = MemberOf(Compression::CompressBytes(BytesOf("second member")));
  // Work on a copy, since block is used again below with a different tail. The length field still
  // counts the first member only, 12 bytes, so reading on into the second would break the match.
  ByteArray withSecond = block;
  withSecond.insert(withSecond.end(), second.begin(), second.end());
  EXPECT_EQ(Compression::DecompressBytes(withSecond), first);
  // A tail that is not GZip at all is ignored as well, not reported as damage.
  block.insert(block.end(), {0xde, 0xad, 0xbe, 0xef});
  EXPECT_EQ(Compression::DecompressBytes(block), first);
}

// --- the text form -------------------------------------------------------------------------------

TEST(CompressionText, IsTheBase64OfTheBlock) {
  ScratchFolder dir;
  for (const std::string& text :
       {std::string("存档 — save #3: 🐉×2, ✓"), std::string(5000, 'x'), std::string()}) {
    SCOPED_TRACE(text.size());
    const std::string packed = Compression::CompressString(text);
    dir.Write("packed", packed);
    // Decoding with the base64 program checks the text form apart from our own decoder.
    const auto run = RunExternalTool({"base64", "-d", dir.Path("packed")}, dir.Path("block"));
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const ByteArray block = dir.Read("block");
    ASSERT_GE(block.size(), kFieldSize);
    // The field must hold the number of UTF-8 bytes, not of characters; the two differ for the
    // first text.
    EXPECT_EQ(HexOf(block.data(), kFieldSize),
              HexOf(WithLengthField(static_cast<std::uint32_t>(text.size()), {})));
    EXPECT_EQ(GunzipWithTool(dir, MemberOf(block)), BytesOf(text));
    EXPECT_EQ(Compression::DecompressString(packed), text);
  }
}

TEST(CompressionText, DataThatIsNotUtf8ReadsWithReplacementCharacters) {
  // 0xc3 opens a two-byte sequence, but 'b' cannot continue it. The lone byte becomes U+FFFD and
  // 'b' is kept.
  const ByteArray block = Compression::CompressBytes({'a', 0xc3, 'b'});
  ScratchFolder dir;
  dir.Write("block", block);
  // -w0 keeps the tool from breaking its output into lines.
  const auto run = RunExternalTool({"base64", "-w0", dir.Path("block")}, dir.Path("packed"));
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, the b would be read as part of \xBD.
  EXPECT_EQ(Compression::DecompressString(dir.ReadText("packed")),
            "a\xEF\xBF\xBD"
            "b");
}

// --- blocks whose parts disagree
// ---------------------------------------------------------------------

constexpr const char* kLengthMismatch =
    "The block's length field does not match the length of its data.";
constexpr const char* kBadCrc = "The GZip member's CRC-32 does not match its data.";
// This concerns the size stored in the member's own trailer, while kLengthMismatch concerns the
// four bytes in front of the member.
constexpr const char* kBadSize = "The GZip member's size field does not match its data.";
constexpr const char* kTruncated = "Found truncated data while decoding.";
// Expected for a wrong magic number, an unknown method and invalid deflate data alike.
constexpr const char* kUnsupported =
    "The archive entry was compressed using an unsupported compression method.";
constexpr const char* kOverLimit = "The block's length field exceeds the largest length allowed.";
// Bound relative to the size of the member, in contrast to the fixed limit behind kOverLimit.
constexpr const char* kBeyondMember =
    "The block's length field announces more data than its GZip member can hold.";

// One honest block, and every way of lying about it.
class CompressionFaults : public ::testing::Test {
 protected:
  // The four members are initialised in the order they are declared, and block, member and length
  // are derived from earlier ones, so the order must be kept.
  const ByteArray data = WordSoup(5000);
  const ByteArray block = Compression::CompressBytes(data);
  const ByteArray member = MemberOf(block);
  const std::uint32_t length = static_cast<std::uint32_t>(data.size());

  // Flips bits in one byte counted from the end. The trailer is a CRC-32 followed by the size,
  // both little-endian, so offset 8 is the lowest CRC byte and offset 4 the lowest size byte. The
  // offset must lie between 1 and the member's size.
  ByteArray MemberWith(std::size_t offsetFromEnd, std::uint8_t flip) const {
    ByteArray damaged = member;
    damaged[damaged.size() - offsetFromEnd] ^= flip;
    return damaged;
  }
  // Keeps the first size bytes; size must not exceed the length of the member.
  ByteArray MemberCutTo(std::size_t size) const {
    return ByteArray(member.begin(), member.begin() + static_cast<long>(size));
  }
};

TEST_F(CompressionFaults, InconsistentOrDamagedMembersAreDataErrors) {
  struct Case {
    const char* name;
    ByteArray block;
    const char* text;
  };
  ByteArray badMagic = member;
  badMagic[0] = 0x1e;
  ByteArray badMethod = member;
  // Byte 2 names the compression method, and 8 is deflate.
  badMethod[2] = 7;
  ByteArray badBlockType = member;
  // Offset 10 is the first deflate byte, because the header carries no optional fields.
  badBlockType[10] = 0xff;  // final block of the reserved type 3
  // Field and trailer size forged alike: the inflated data itself still gives the lie away.
  ByteArray forgedTrailerSize = MemberWith(4, 0x01);

  // The data is 5000 bytes long, so length ^ 0x01 is 5001, the same size the forged trailer gives.
  // In that case the field is wrong too, yet the trailer's error is expected: the trailer check
  // takes precedence over the field check. A zero field with no member is truncated data, not an
  // empty result.
  const Case kCases[] = {
      {"field one too long", WithLengthField(length + 1, member), kLengthMismatch},
      {"field one too short", WithLengthField(length - 1, member), kLengthMismatch},
      {"field zero for data", WithLengthField(0, member), kLengthMismatch},
      {"CRC-32 damaged", WithLengthField(length, MemberWith(8, 0x01)), kBadCrc},
      {"trailer size damaged", WithLengthField(length, forgedTrailerSize), kBadSize},
      {"field and trailer size forged alike", WithLengthField(length ^ 0x01, forgedTrailerSize),
       kBadSize},
      {"trailer cut off", WithLengthField(length, MemberCutTo(member.size() - 8)), kTruncated},
      {"trailer half there", WithLengthField(length, MemberCutTo(member.size() - 2)), kTruncated},
      {"cut mid-stream", WithLengthField(length, MemberCutTo(member.size() / 2)), kTruncated},
      {"header only", WithLengthField(length, MemberCutTo(10)), kTruncated},
      {"no member at all", WithLengthField(0, {}), kTruncated},
      {"not GZip", WithLengthField(length, badMagic), kUnsupported},
      {"unknown method", WithLengthField(length, badMethod), kUnsupported},
      {"bad deflate data", WithLengthField(length, badBlockType), kUnsupported},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(ThrowsExactly<InvalidDataException>([&] { Compression::DecompressBytes(c.block); },
                                                    c.text));
  }
  EXPECT_EQ(Compression::DecompressBytes(block), data) << "the fixture's block itself is sound";
}

TEST_F(CompressionFaults, ClaimsBeyondTheLimitOrTheMemberAreRefusedBeforeAllocating) {
  struct Case {
    const char* name;
    std::uint32_t field;
    const char* text;
  };
  // Deflate can code 258 bytes in two bits, so one byte yields at most 4 * 258 = 1032. A member of
  // 1000 bytes could thus hold no more than 1,032,000 bytes.
  const auto mostTheMemberHolds = static_cast<std::uint32_t>(member.size() * 1032);
  // The first two claims exceed the fixed limit. The third equals that limit and so gets past it,
  // to be stopped by the ratio; the last is one byte past what the ratio allows.
  const Case kCases[] = {
      {"largest 32-bit length", 0x7FFFFFFF, kOverLimit},
      {"one past the limit", static_cast<std::uint32_t>(Compression::MaxDecompressedLength) + 1,
       kOverLimit},
      {"the limit, from a small member",
       static_cast<std::uint32_t>(Compression::MaxDecompressedLength), kBeyondMember},
      {"past deflate's best ratio", mostTheMemberHolds + 1, kBeyondMember},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ByteArray forged = WithLengthField(c.field, member);
    // Reset after the forged block is built, so that only allocations made from here on are
    // counted.
    g_largestAllocation = 0;
    EXPECT_TRUE(
        ThrowsExactly<InvalidDataException>([&] { Compression::DecompressBytes(forged); }, c.text));
    // 64 KiB leaves room for small needs such as the exception's text.
    EXPECT_LT(g_largestAllocation.load(), std::size_t{1} << 16)
        << "nothing of the announced size was allocated";
  }
  // Within the ratio the output is allocated at the announced size, and the lie shows at the end.
  EXPECT_TRUE(ThrowsExactly<InvalidDataException>(
      [&] { Compression::DecompressBytes(WithLengthField(mostTheMemberHolds, member)); },
      kLengthMismatch));
}

TEST_F(CompressionFaults, MalformedFieldsAndTextsKeepTheirPlatformErrors) {
  // The field is read as a signed number: these values are -1 and the lowest 32-bit integer, and
  // they fail in a different way from lengths that are merely too large.
  for (const std::uint32_t negative : {0xFFFFFFFFu, 0x80000000u}) {
    EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
        [&] { Compression::DecompressBytes(WithLengthField(negative, member)); },
        "Arithmetic operation resulted in an overflow."));
  }
  // Sizes 0 to 3 cannot hold the length field, so they fail before any member is looked at.
  for (std::size_t size = 0; size < kFieldSize; ++size) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
        [&] { Compression::DecompressBytes(ByteArray(size, 0)); },
        "Destination array is not long enough to copy all the items in the collection. Check array "
        "index and length."));
  }
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [] { Compression::DecompressString(""); },
      "Destination array is not long enough to copy all the items in the collection. Check array "
      "index and length."));
  // Eight characters are a valid length, so the '!' is what fails. The five characters of the next
  // text are all legal, so there it is the length.
  EXPECT_TRUE(ThrowsExactly<alder::FormatException>(
      [] { Compression::DecompressString("H4sI!AAA"); },
      "The input is not a valid Base-64 string as it contains a non-base "
      "64 character, more than two padding characters, or an illegal "
      "character among the padding characters."));
  EXPECT_TRUE(
      ThrowsExactly<alder::FormatException>([] { Compression::DecompressString("H4sIA"); },
                                            "Invalid length for a Base-64 char array or string."));
}

TEST(CompressionLimit, DataLongerThanABlockMayAnnounceIsRefused) {
  // Untouched anonymous pages: the view has the length without the memory being filled.
  const std::size_t size = static_cast<std::size_t>(Compression::MaxDecompressedLength) + 1;
  // The string_view points straight at the mapping; filling a std::string of this size would need
  // the memory for real.
  void* pages = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [&] { Compression::CompressString(std::string_view(static_cast<const char*>(pages), size)); },
      "The data is longer than a compressed block may hold."));
  // The view must not be used after this, and the size must be the one that was mapped.
  munmap(pages, size);
}

}  // namespace
