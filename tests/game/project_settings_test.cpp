// The program loads <data>/project.json before anything else runs; without it, or with a file
// it cannot take, it stops with one line naming the file, and exit code 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/game/program_run.hpp"

namespace alder::test {
namespace {

namespace fs = std::filesystem;

class ProjectSettingsTest : public ProgramTest {};

TEST_F(ProjectSettingsTest, TheDataFolderCarriesTheGamesSettings) {
  EXPECT_EQ(ReadFile(fs::path(ALDER_PROGRAM_DATA) / "project.json"),
            ReadFile(fs::path(ALDER_SOURCE_DIR) / "content/project.json"));
}

TEST_F(ProjectSettingsTest, AMissingOrBadFileStopsTheProgramWithOneLine) {
  const struct {
    const char* name;
    const char* settings;  // nullptr: no file
    std::string problem;
  } cases[] = {
      {"missing", nullptr, "it cannot be read"},
      {"not JSON", "[1, 2", "not valid JSON"},
      {"no Default sorting layer", R"({"sortingLayers": ["Back"]})",
       "\"sortingLayers\" must list \"Default\""},
  };
  const fs::path program = CopyProgram();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = CopyData();
    fs::remove(data / "project.json");
    if (c.settings) WriteFile(data / "project.json", c.settings);
    const ProgramRun run = RunAt(program, {"--headless", "--frames", "1"}, {}, RunAs::Tester);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "platformer: cannot load the project settings " +
                           (data / "project.json").string() + ": " + c.problem + "\n");
    EXPECT_EQ(run.out, "");
    RemoveTree(data);
  }
}

}  // namespace
}  // namespace alder::test
