// The bundle file: what the writer produces and what the reader refuses.
#include <zlib.h>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "engine/assets/bundle_format.hpp"
#include "engine/assets/hash128.hpp"
#include "engine/core/base/exceptions.hpp"
#include "tests/support/assets/asset_test_support.hpp"

namespace assettest {
namespace {

namespace bf = alder::bundlefile;

// In the written file the entries are sorted by path, so positions differ: the text is assets[0]
// here but entries[2] there. The 4000 equal letters shrink well, and the empty payload covers size
// zero.
bf::BundleSpec MixedSpec(bool deflate = true) {
  bf::BundleSpec spec;
  spec.deflate = deflate;
  spec.assets.push_back({"text/readme.txt", AssetKind::Text, ToBytes(std::string(4000, 'a'))});
  spec.assets.push_back({"art/icon.png", AssetKind::Texture, MakePng(8, 4)});
  spec.assets.push_back({"data/empty.bytes", AssetKind::Bytes, {}});
  return spec;
}

// Writes the low byte first, the byte order of the file's numbers: 0x7FFFFFFF becomes FF FF FF 7F.
// The caller must make sure that four bytes exist at the position.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The 64-bit counterpart, for the offsets and sizes in an index entry; 1ull << 62 sets only the
// last of its eight bytes, to 0x40.
void Put64(Bytes& b, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Re-seals the CRC after a change, so the reader's structural checks are what catches it.
void Reseal(Bytes& b) { Put32(b, 28, bf::ComputeCrc(b)); }

TEST(Hash128Test, PrintsParsesAndMatchesMd5Text) {
  const alder::Hash128 md5 = alder::Hash128::Compute(ToBytes("abc"));
  EXPECT_EQ(md5.ToString(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(alder::Hash128::Parse("900150983CD24FB0D6963F7D28E17F72"), md5);
  EXPECT_TRUE(md5.isValid());
  // Nothing at all, 31 digits, and 32 characters ending in a 'g' that is no hex digit: bad text
  // gives an invalid hash instead of an exception.
  for (const char* bad :
       {"", "900150983cd24fb0d6963f7d28e17f7", "900150983cd24fb0d6963f7d28e17f7g"})
    EXPECT_FALSE(alder::Hash128::Parse(bad).isValid()) << bad;
}

// The CRC has a fast path for 64-byte blocks; it must agree with zlib at every length and
// alignment around the block edges.
TEST(BundleFormatTest, CrcEqualsZlibCrc32) {
  // Room for the header, the longest body and the shift of 3 used below.
  Bytes noise(bf::kHeaderSize + 70000 + 8);
  std::uint32_t state = 7;
  // A fixed seed makes the noise the same in each run. The shift takes bits 23 to 30, because the
  // low bits of such a generator repeat after short periods.
  for (auto& b : noise) b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 23);
  for (std::size_t size : {0, 1, 15, 63, 64, 65, 127, 128, 200, 1000, 4096, 70000}) {
    // A shift of 3 starts the data at an odd address relative to the buffer, for code that reads
    // whole words.
    for (std::size_t shift : {0, 3}) {
      const std::span<const std::uint8_t> file(noise.data() + shift, bf::kHeaderSize + size);
      const std::span<const std::uint8_t> body = file.subspan(bf::kHeaderSize);
      // ComputeCrc takes the whole file and skips the header itself, while zlib is given the body
      // alone.
      EXPECT_EQ(bf::ComputeCrc(file), crc32_z(0, body.data(), body.size())) << size << "+" << shift;
    }
  }
}

TEST(BundleFormatTest, IndexListsEveryAssetSortedWithKindsAndSizes) {
  const Bytes file = bf::WriteBundle(MixedSpec());
  const bf::BundleInfo info = bf::ReadBundleInfo(file);
  EXPECT_EQ(info.version, bf::kVersion);
  // Deflating leaves no mark in the bundle's flags; each entry carries its own deflated bit.
  EXPECT_EQ(info.flags, 0);
  EXPECT_EQ(info.crc, bf::ComputeCrc(file));
  ASSERT_EQ(info.entries.size(), 3u);
  EXPECT_EQ(info.entries[0].path, "art/icon.png");
  EXPECT_EQ(info.entries[0].typeName, "Texture2D");
  EXPECT_EQ(info.entries[1].path, "data/empty.bytes");
  EXPECT_EQ(info.entries[1].size, 0u);
  EXPECT_EQ(info.entries[2].path, "text/readme.txt");
  EXPECT_EQ(info.entries[2].kind, AssetKind::Text);
  EXPECT_EQ(info.entries[2].size, 4000u);
  EXPECT_TRUE(info.entries[2].deflated);
  // size stays the length after inflating, 4000, while storedSize is what the file really holds.
  EXPECT_LT(info.entries[2].storedSize, 100u);
  EXPECT_EQ(bf::ReadPayload(file, info.entries[2]), ToBytes(std::string(4000, 'a')));
  EXPECT_EQ(bf::VerifyBundle(file), "");
}

TEST(BundleFormatTest, SameInputSameBytesAndTheHashIgnoresStorage) {
  bf::BundleSpec reordered = MixedSpec();
  // Swapping the first and last asset changes only the order of the spec; the writer sorts, so the
  // files must match byte for byte.
  std::swap(reordered.assets[0], reordered.assets[2]);
  EXPECT_EQ(bf::WriteBundle(MixedSpec()), bf::WriteBundle(MixedSpec()));
  EXPECT_EQ(bf::WriteBundle(MixedSpec()), bf::WriteBundle(reordered));
  const Bytes stored = bf::WriteBundle(MixedSpec(false));
  // The hash is taken over the contents, not their stored form, so switching compression on or off
  // does not make a bundle look changed.
  EXPECT_EQ(bf::ReadBundleInfo(stored).contentHash,
            bf::ReadBundleInfo(bf::WriteBundle(MixedSpec())).contentHash);
  EXPECT_FALSE(bf::ReadBundleInfo(stored).entries[2].deflated);

  bf::BundleSpec changed = MixedSpec();
  // Same path and same length, one letter different: only the contents can tell the two apart.
  changed.assets[0].data.back() = 'b';
  EXPECT_NE(bf::ReadBundleInfo(bf::WriteBundle(changed)).contentHash,
            bf::ReadBundleInfo(bf::WriteBundle(MixedSpec())).contentHash);
}

TEST(BundleFormatTest, WriterRefusesBadSpecs) {
  // In the braces the asset list comes first and sceneBundle second, so the last spec is a scene
  // bundle. The two duplicates differ in kind, which shows that the path alone decides.
  const std::vector<std::pair<const char*, bf::BundleSpec>> cases = {
      {"empty path", {{{"", AssetKind::Text, {}}}}},
      {"duplicate", {{{"a.txt", AssetKind::Text, {}}, {"a.txt", AssetKind::Bytes, {}}}}},
      {"scene outside a scene bundle", {{{"s.scene.json", AssetKind::Scene, {}}}}},
      {"asset in a scene bundle", {{{"a.txt", AssetKind::Text, {}}}, true}},
  };
  for (const auto& [what, spec] : cases)
    EXPECT_THROW(bf::WriteBundle(spec), alder::ArgumentException) << what;
}

// A damaged file gives the reason and never a crash (the ASan build runs these too).
TEST(BundleFormatTest, DamagedFilesAreRefusedWithTheirReason) {
  const Bytes good = bf::WriteBundle(MixedSpec());
  const std::size_t firstEntry =
      bf::kHeaderSize;  // "art/icon.png": 2 + 12 + 1 + 1 + 2 + 9, then 24
  // An entry is a 2-byte path length, the path (12 letters), two single bytes, a 2-byte length and
  // the type name "Texture2D" (9): 27 bytes. Three 64-bit numbers follow: offset, stored size and
  // size. A change to the index layout must be repeated here.
  const std::size_t offsetAt = firstEntry + 2 + 12 + 1 + 1 + 2 + 9;
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::string reason;
  };
  // reason is only the start of the message, as the CRC text goes on with values. Cutting ten
  // bytes also spoils the CRC, yet the error names the last payload, so bounds are checked before
  // the checksum.
  const std::vector<Case> cases = {
      {"empty", [](Bytes& b) { b.clear(); }, "not an asset bundle: file too short for the header"},
      {"truncated header", [](Bytes& b) { b.resize(20); },
       "not an asset bundle: file too short for the header"},
      {"bad magic", [](Bytes& b) { b[0] = 'X'; }, "not an asset bundle: bad magic"},
      {"other version", [](Bytes& b) { b[8] = 9; }, "unsupported asset bundle version 9"},
      {"truncated payloads", [](Bytes& b) { b.resize(b.size() - 10); },
       "payload of text/readme.txt lies outside the file"},
      {"flipped payload byte", [](Bytes& b) { b[b.size() - 1] ^= 0xFF; }, "CRC mismatch (header "},
      {"count beyond index",
       [](Bytes& b) {
         Put32(b, 32, 0xFFFFFFFF);
         Reseal(b);
       },
       "entry count exceeds the index"},
      {"index beyond file",
       [](Bytes& b) {
         Put32(b, 36, 0x7FFFFFFF);
         Reseal(b);
       },
       "index size exceeds the file"},
      {"path length past index",
       [](Bytes& b) {
         // Sets the 2-byte path length to 65535, more than the small index can hold.
         b[firstEntry] = 0xFF;
         b[firstEntry + 1] = 0xFF;
         Reseal(b);
       },
       "truncated index"},
      {"offset outside file",
       [&](Bytes& b) {
         Put64(b, offsetAt, 1ull << 62);
         Reseal(b);
       },
       "payload of art/icon.png lies outside the file"},
      {"stored size wraps",
       [&](Bytes& b) {
         // Added to the offset in 64 bits, this size wraps around to offset - 1, which would pass
         // a plain "offset + size <= file size" test. The reader's check has to hold without that
         // sum.
         Put64(b, offsetAt + 8, ~0ull);
         Reseal(b);
       },
       "payload of art/icon.png lies outside the file"},
  };
  for (const Case& c : cases) {
    Bytes file = good;
    c.damage(file);
    const std::string problem = bf::VerifyBundle(file);
    EXPECT_EQ(problem.substr(0, c.reason.size()), c.reason) << c.name << ": " << problem;
  }
}

TEST(BundleFormatTest, DeflatedPayloadCannotOutgrowItsDeclaredSize) {
  Bytes file = bf::WriteBundle({{{"big.txt", AssetKind::Text, ToBytes(std::string(100000, 'z'))}}});
  const bf::IndexEntry entry = bf::ReadBundleInfo(file).entries[0];
  ASSERT_TRUE(entry.deflated);
  // The same layout with a 7-letter path and the 9 letters of "TextAsset"; the final 16 skips
  // offset and stored size to reach the declared size.
  const std::size_t sizeAt = bf::kHeaderSize + 2 + 7 + 1 + 1 + 2 + 9 + 16;
  // A size far beyond what deflate can give is refused before allocating; a smaller size
  // than the stream holds stops the inflate at the cap.
  Put64(file, sizeAt, 1ull << 40);
  // Deflate shrinks data by roughly 1000 to 1 at best, so a few hundred stored bytes can't grow to
  // 2^40.
  Reseal(file);
  EXPECT_EQ(bf::VerifyBundle(file), "declared size of big.txt is impossible for its stored size");
  Put64(file, sizeAt, 1000);
  Reseal(file);
  EXPECT_EQ(bf::VerifyBundle(file), "payload of big.txt does not inflate to its declared size");
  // The index is still readable, so ReadBundleInfo succeeds and the throw comes from ReadPayload,
  // where VerifyBundle returned text.
  EXPECT_THROW(bf::ReadPayload(file, bf::ReadBundleInfo(file).entries[0]), alder::FormatException);
}

TEST(BundleFormatTest, ContentHashMismatchIsFound) {
  Bytes file = bf::WriteBundle(MixedSpec());
  file[12] ^= 1;  // the hash lives in the header, outside the CRC
  // No reseal was needed: the CRC still matches, and only hashing the contents again finds the
  // changed bit.
  EXPECT_EQ(bf::VerifyBundle(file), "content hash mismatch");
}

TEST(BundleFormatTest, ManifestRoundTrips) {
  const alder::Hash128 hash = alder::Hash128::Parse("00112233445566778899aabbccddeeff");
  const Bytes file = bf::WriteManifestBundle({{"ui", hash, {"common"}}, {"common", {}, {}}});
  const bf::BundleInfo info = bf::ReadBundleInfo(file);
  ASSERT_EQ(info.entries.size(), 1u);
  EXPECT_EQ(info.entries[0].path, "AssetBundleManifest");
  EXPECT_EQ(info.entries[0].kind, AssetKind::Manifest);
  const auto entries = bf::DecodeManifest(bf::ReadPayload(file, info.entries[0]));
  ASSERT_EQ(entries.size(), 2u);
  // Entries come back sorted by name, so "common" is first although "ui" was written first.
  EXPECT_EQ(entries[0].bundleName, "common");
  EXPECT_EQ(entries[1].hash, hash);
  EXPECT_EQ(entries[1].dependencies, std::vector<std::string>{"common"});
  EXPECT_THROW(bf::DecodeManifest(ToBytes(R"({"bundles":[{"name":1}]})")), alder::FormatException);
}

}  // namespace
}  // namespace assettest
