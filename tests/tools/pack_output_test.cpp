// The output folder is replaced whole, and only once everything is written: a build that fails
// leaves the earlier output as it was, a build interrupted earlier leaves nothing behind in the
// next one, and what the rules no longer name does not linger in the output or the server tree.
#include <gtest/gtest.h>

#include "tests/support/tools/pack_fixture.hpp"

namespace alder::test {
namespace {

namespace fs = std::filesystem;

class PackOutputTest : public PackTest {
 protected:
  // Beside the folder, where a build writes before swapping it in.
  static fs::path StagingOf(const fs::path& folder) {
    return folder.parent_path() / ("." + folder.filename().string() + ".staging");
  }
  // The test set's v1 content under rules that keep only the named bundles.
  fs::path RulesWith(const std::string& bundles) const {
    const fs::path rules = scratch() / "rules.json";
    WriteFile(
        rules,
        R"({"gameVersion": {"Version": "1.0.0", "EnableHotUpdate": true, "EnablePackage": true},
                        "bundles": )" +
            bundles + "}");
    return rules;
  }
};

TEST_F(PackOutputTest, WhatTheRulesNoLongerNameIsGoneFromEveryOutput) {
  const fs::path out = scratch() / "out", server = scratch() / "server";
  Build("v1", out, {"--server", server.string()});
  WriteFile(out / "Resources/left-over.txt", "from somewhere else");
  const fs::path rules = RulesWith(R"([{"name": "common.bundle", "assets": ["images/*"]},
                                       {"name": "audio.bundle", "assets": ["sounds/*.wav"]}])");
  const PackRun run = Run({"build", "--rules", rules.string(), "--content", TestSet("v1").string(),
                           "--out", out.string(), "--server", server.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FileNames(ReadTree(out)), (std::vector<std::string>{
                                          "Resources/AssetBundleMap.json",
                                          "Resources/GameVersion.json",
                                          "Resources/ResourceMap.json",
                                          "StreamingAssets/AssetBundles/Android/Android",
                                          "StreamingAssets/AssetBundles/Android/audio.bundle",
                                          "StreamingAssets/AssetBundles/Android/common.bundle",
                                      }));
  // The package archive went with its bundle; the version folder holds this build's bundles.
  EXPECT_EQ(FileNames(ReadTree(server)), (std::vector<std::string>{
                                             "AssetBundles/Android/Android",
                                             "AssetBundles/Android/audio.bundle",
                                             "AssetBundles/Android/common.bundle",
                                             "GameVersion.json",
                                             "HotUpdate_1.0.0/AssetBundles/Android/audio.bundle",
                                             "HotUpdate_1.0.0/AssetBundles/Android/common.bundle",
                                             "HotUpdate_AssetBundleMap.json",
                                         }));
  EXPECT_FALSE(fs::exists(StagingOf(out)));
  EXPECT_FALSE(fs::exists(StagingOf(server)));
}

TEST_F(PackOutputTest, FailedWriteLeavesBothTreesAsTheyWere) {
  const fs::path out = scratch() / "out", server = scratch() / "server";
  Build("v1", out);
  const auto before = ReadTree(out);
  // A file where the server tree needs a folder: the output is written by then, the server part
  // fails.
  WriteFile(server / "AssetBundles", "not a folder");
  const PackRun run = Run({"build", "--rules", (TestSet("v2") / "rules.json").string(), "--out",
                           out.string(), "--server", server.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "alder-pack: " + (StagingOf(server) / "AssetBundles/Android").string() +
                         ": cannot remove it (Not a directory)\n");
  EXPECT_EQ(ReadTree(out), before);
  EXPECT_EQ(FileNames(ReadTree(server)), (std::vector<std::string>{"AssetBundles"}));
  EXPECT_FALSE(fs::exists(StagingOf(out)));
  EXPECT_FALSE(fs::exists(StagingOf(server)));
}

TEST_F(PackOutputTest, StagingLeftByAnInterruptedBuildIsCleared) {
  const fs::path out = scratch() / "out";
  WriteFile(StagingOf(out) / "StreamingAssets/AssetBundles/Android/half.bundle", "ALDRBNDL");
  Build("v1", out);
  EXPECT_FALSE(fs::exists(StagingOf(out)));
  EXPECT_FALSE(fs::exists(out / "StreamingAssets/AssetBundles/Android/half.bundle"));
  EXPECT_TRUE(fs::exists(out / "StreamingAssets/AssetBundles/Android/ui.bundle"));
}

}  // namespace
}  // namespace alder::test
