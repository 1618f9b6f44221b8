// `alder-pack ls` shows a bundle's header and index; `alder-pack verify` passes sound bundles
// and names every damaged one. Given a folder, both take every bundle below it.
#include <gtest/gtest.h>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/base/exceptions.hpp"
#include "tests/support/tools/pack_fixture.hpp"

namespace alder::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fresh build of the v1 set, so a test may damage or overwrite bundles
// without affecting the others.
class PackInspectTest : public PackTest {
 protected:
  void SetUp() override {
    // gtest calls only this override, so the base set-up has to be called here, before the build
    // uses the scratch folder.
    PackTest::SetUp();
    Build("v1", scratch() / "out");
  }
  // The manifest bundle has the name of its platform folder and no extension: Bundle("Android") is
  // the file Android/Android.
  fs::path Bundle(const std::string& name) const {
    return scratch() / "out/StreamingAssets/AssetBundles/Android" / name;
  }
};

TEST_F(PackInspectTest, LsShowsHeaderAndAssets) {
  const fs::path file = Bundle("common.bundle");
  // Hash and checksum are read from the bundle just built rather than written down here, so a
  // change in the test content does not break the test.
  const bundlefile::BundleInfo info = bundlefile::ReadBundleInfo(ReadFileBytes(file));
  const PackRun run = Run({"ls", file.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The output is cut where the first asset line begins, and what comes before must match to the
  // letter. If no texture line were printed, find would give npos, the whole output would be
  // compared and the test would fail.
  EXPECT_EQ(
      run.out.substr(0, run.out.find("  texture")),
      file.string() + "\n  format 1  flags 0x0000\n  content hash " + info.contentHash.ToString() +
          "  crc " +
          [&] {
            // Eight hex digits and the closing zero. The format pads on the left, so 0x1a2b is
            // expected as 00001a2b.
            char crc[9];
            std::snprintf(crc, sizeof crc, "%08x", info.crc);
            return std::string(crc);
          }() +
          "\n  2 assets\n");
  EXPECT_NE(run.out.find("Texture2D"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("images/hero_idle.sprite.json\n")) << run.out;
  EXPECT_NE(run.out.find("images/hero.png\n"), std::string::npos) << run.out;

  // The scene bundle has the lowest flag bit set, where common.bundle above shows 0x0000.
  EXPECT_NE(Run({"ls", Bundle("level.bundle").string()}).out.find("flags 0x0001 (scene bundle)"),
            std::string::npos);
  // The manifest bundle also lists the bundles it describes.
  const PackRun manifest = Run({"ls", Bundle("Android").string()});
  EXPECT_NE(manifest.out.find("    level.bundle  "), std::string::npos) << manifest.out;
  // The newline in the searched text makes ui.bundle the last dependency on its line.
  EXPECT_NE(manifest.out.find("  depends on ui.bundle\n"), std::string::npos) << manifest.out;
}

// A file named directly must be a bundle; the same GameVersion.json is passed over when ls is
// given the folder above it.
TEST_F(PackInspectTest, LsOfAFileThatIsNoBundleFails) {
  const fs::path file = scratch() / "out/Resources/GameVersion.json";
  const PackRun run = Run({"ls", file.string()});
  EXPECT_EQ(run.status, 1);
  // Only the start is compared, since the reason after the path comes from the bundle reader.
  EXPECT_TRUE(run.err.starts_with("alder-pack: " + file.string() + ": ")) << run.err;
}

TEST_F(PackInspectTest, VerifyPassesEveryBundleOfAFolder) {
  const PackRun run = Run({"verify", (scratch() / "out/StreamingAssets").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string expected;
  // This is also the order of the output: by name, with the capital A before the small letters.
  // Android is found although it has no .bundle extension.
  for (const char* name :
       {"Android", "audio.bundle", "common.bundle", "level.bundle", "ui.bundle"}) {
    expected += Bundle(name).string() + ": ok\n";
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

TEST_F(PackInspectTest, LsOfAFolderListsEveryBundleBelowIt) {
  // The whole output folder: the records and resources in it are passed over.
  const PackRun run = Run({"ls", (scratch() / "out").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected;
  for (const char* name :
       {"Android", "audio.bundle", "common.bundle", "level.bundle", "ui.bundle"}) {
    const PackRun one = Run({"ls", Bundle(name).string()});
    ASSERT_EQ(one.status, 0) << one.err;
    // Each listing already ends in a newline, so the one added between two listings leaves an
    // empty line, with none before the first or after the last.
    expected += (expected.empty() ? "" : "\n") + one.out;
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

// Starting one level higher than VerifyPassesEveryBundleOfAFolder must give the same lines: the
// JSON records beside the bundles are neither reported as ok nor as damaged.
TEST_F(PackInspectTest, VerifyOfTheOutputFolderChecksItsBundlesOnly) {
  const PackRun run = Run({"verify", (scratch() / "out").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string expected;
  for (const char* name :
       {"Android", "audio.bundle", "common.bundle", "level.bundle", "ui.bundle"}) {
    expected += Bundle(name).string() + ": ok\n";
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

// A folder that yields nothing fails instead of passing silently. The two commands word it alike,
// but verify begins its line with the path, without the program's name.
TEST_F(PackInspectTest, AFolderWithoutBundlesIsAnError) {
  const fs::path records = scratch() / "out/Resources";
  const PackRun ls = Run({"ls", records.string()});
  EXPECT_EQ(ls.status, 1);
  EXPECT_EQ(ls.out, "");
  EXPECT_EQ(ls.err, "alder-pack: " + records.string() + ": no bundles below the folder\n");
  const PackRun verify = Run({"verify", records.string()});
  EXPECT_EQ(verify.status, 1);
  EXPECT_EQ(verify.out, "");
  EXPECT_EQ(verify.err, records.string() + ": no bundles below the folder\n");
}

TEST_F(PackInspectTest, LsOfAFolderNamesADamagedBundleAndListsTheOthers) {
  const fs::path folder = scratch() / "out/StreamingAssets/AssetBundles/Android";
  std::vector<std::uint8_t> bytes = ReadFileBytes(Bundle("ui.bundle"));
  bytes.resize(bundlefile::kHeaderSize + 1);  // the signature stays: it is still taken for a bundle
  WriteFile(Bundle("ui.bundle"), bytes);
  // The expected reason is taken from the reader itself, given the same cut bytes, so the test
  // does not fix its wording.
  std::string problem;
  try {
    bundlefile::ReadBundleInfo(bytes);
  } catch (const alder::Exception& error) {
    problem = error.Message();
  }
  // Without this check, a reader that accepted the cut bytes would leave the reason empty and the
  // comparison below would mean nothing.
  ASSERT_NE(problem, "");
  const PackRun run = Run({"ls", folder.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "alder-pack: " + Bundle("ui.bundle").string() + ": " + problem + "\n");
  // ui.bundle is left out, yet the others must appear just as they do one by one: the failure
  // changes the status and standard error, not their listings.
  std::string others;
  for (const char* name : {"Android", "audio.bundle", "common.bundle", "level.bundle"}) {
    others += (others.empty() ? "" : "\n") + Run({"ls", Bundle(name).string()}).out;
  }
  EXPECT_EQ(run.out, others);
}

TEST_F(PackInspectTest, VerifyNamesEachDamagedBundle) {
  // A flipped byte in the header's hash, in the index, in the last payload byte; and a cut file.
  const std::vector<std::uint8_t> sound = ReadFileBytes(Bundle("ui.bundle"));
  struct Damage {
    const char* name;
    std::size_t at;
  };
  for (const Damage& damage : {Damage{"hash", 12}, Damage{"index", bundlefile::kHeaderSize + 2},
                               Damage{"payload", sound.size() - 1}}) {
    SCOPED_TRACE(damage.name);
    std::vector<std::uint8_t> bytes = sound;
    // Flipping one bit with XOR changes the byte whatever it held, 0x00 to 0x40 or 0x41 to 0x01,
    // where storing a fixed value might leave it as it was.
    bytes[damage.at] ^= 0x40;
    const fs::path file = scratch() / (std::string(damage.name) + ".bundle");
    WriteFile(file, std::string(bytes.begin(), bytes.end()));
    const std::string problem = bundlefile::VerifyBundle(bytes);
    ASSERT_NE(problem, "");
    // A good bundle goes along with the bad one to show that its ok still reaches standard output
    // while the status is 1.
    const PackRun run = Run({"verify", Bundle("common.bundle").string(), file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Bundle("common.bundle").string() + ": ok\n");
    EXPECT_EQ(run.err, file.string() + ": " + problem + "\n");
  }
  const fs::path cut = scratch() / "cut.bundle";
  WriteFile(cut, std::string(sound.begin(),
                             sound.begin() + static_cast<std::ptrdiff_t>(sound.size() / 2)));
  // Both files are bad, and both must be named in the order given: verify goes on after the first
  // failure, even when the next file does not exist.
  const PackRun run = Run({"verify", cut.string(), (scratch() / "missing.bundle").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            cut.string() + ": " +
                bundlefile::VerifyBundle(std::vector<std::uint8_t>(
                    sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(sound.size() / 2))) +
                "\n" + (scratch() / "missing.bundle").string() + ": no such file\n");
}

}  // namespace
}  // namespace alder::test
