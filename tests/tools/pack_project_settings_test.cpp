// The project settings the rules name ("projectSettings"): checked with the engine's own reader
// and copied as they are to the data folder's root; a missing or bad file stops the build with
// one line naming it, and nothing is written.
#include <gtest/gtest.h>

#include "tests/support/tools/pack_fixture.hpp"

namespace alder::test {
namespace {

namespace fs = std::filesystem;

// Runs the packer on a one-bundle content set in the scratch folder and checks what becomes of the
// settings file. Content writes the files and returns their folder, Build packs that folder into
// "out", and a test writes its settings file between the two calls.
class PackProjectSettingsTest : public PackTest {
 protected:
  // The tail is pasted after the bundle array and before the closing brace, so it must be empty or
  // start with a comma.
  fs::path Content(const std::string& rulesTail) {
    const fs::path content = scratch() / "content";
    WriteFile(content / "a.txt", "text");
    WriteFile(content / "rules.json",
              R"({"gameVersion": {"Version": "1.0.0"}, "bundles": [{"name": "a.bundle",)"
              R"( "assets": ["a.txt"]}])" +
                  rulesTail + "}");
    return content;
  }
  PackRun Build(const fs::path& content) {
    return Run({"build", "--rules", (content / "rules.json").string(), "--out",
                (scratch() / "out").string()});
  }
};

TEST_F(PackProjectSettingsTest, TheFileIsCopiedAsItIsToTheDataFolderRoot) {
  const fs::path content = Content(R"(, "projectSettings": "settings/project.json")");
  // The blanks inside the braces would not survive parsing and writing out again, so equality
  // shows a copy of the bytes. The file also leaves its "settings" folder behind.
  const std::string settings = R"({ "sortingLayers": ["Default", "UI"] })";
  WriteFile(content / "settings/project.json", settings);
  const PackRun run = Build(content);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(scratch() / "out/project.json"), settings);
}

TEST_F(PackProjectSettingsTest, RulesWithoutTheKeyWriteNoSettings) {
  const PackRun run = Build(Content(""));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(scratch() / "out/project.json"));
}

TEST_F(PackProjectSettingsTest, AMissingOrBadFileIsARefusalNamingIt) {
  const struct {
    const char* name;
    const char* settings;  // nullptr: no file
    std::string error;     // after "<content>/project.json: "
  } cases[] = {
      {"missing", nullptr, "no such file (named by \"projectSettings\")"},
      {"not JSON", "{ layers", "does not decode as project settings (not valid JSON)"},
      {"a wrong type", R"({"axes": {}})",
       "does not decode as project settings (\"axes\" has the wrong type)"},
      {"an unknown layer", R"({"physics2D": {"ignoreCollisions": [["Default", "Nowhere"]]}})",
       "does not decode as project settings (physics2D: no layer is named \"Nowhere\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path content = Content(R"(, "projectSettings": "project.json")");
    // The first case writes no file, so the path in the rules leads nowhere.
    if (c.settings) WriteFile(content / "project.json", c.settings);
    const PackRun run = Build(content);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "alder-pack: " + (content / "project.json").string() + ": " + c.error + "\n");
    // Even the output folder must not appear, since the settings are checked before anything is
    // staged.
    EXPECT_FALSE(fs::exists(scratch() / "out"));
    // Each case starts from an empty content folder, so no settings file carries over into the
    // next.
    fs::remove_all(content);
  }
  // A path that climbs out of the content folder is refused as a fault of the rules, so the line
  // names rules.json and not the settings file.
  const PackRun unsafe = Build(Content(R"(, "projectSettings": "../project.json")"));
  EXPECT_EQ(unsafe.status, 1);
  EXPECT_EQ(unsafe.err, "alder-pack: " + (scratch() / "content/rules.json").string() +
                            ": project settings path '../project.json' is not a relative path of "
                            "[A-Za-z0-9._-] segments\n");
}

}  // namespace
}  // namespace alder::test
