// A copy of the program in a scratch folder, with its data folder missing or spoilt in one way
// each: it stops before the launcher with one line naming the folder, and exit code 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/game/program_run.hpp"

namespace alder::test {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ProgramTest {};

TEST_F(DataFolderTest, AMissingOrUnreadableDataFolderIsOneLineAndExitCodeOne) {
  struct Case {
    const char* name;
    // Changes the copy in place. The cases that call chmod capture it by reference, which holds
    // because it is declared before them and lives until the test ends.
    std::function<void(const fs::path& data)> spoil;  // on a full copy of the packed data
    std::string problem;
  };
  // The default mode of fs::permissions replaces all the bits, so 0 takes away every right and
  // 0644 leaves the folder readable but without the execute bit needed to reach what is inside it.
  const auto chmod = [](const fs::path& path, int mode) { fs::permissions(path, fs::perms(mode)); };
  const Case cases[] = {
      {"missing", [](const fs::path& data) { fs::remove_all(data); }, "it does not exist"},
      {"a file",
       [](const fs::path& data) {
         // The folder has to go first, since a file cannot be written at a path that a directory
         // still holds.
         fs::remove_all(data);
         WriteFile(data, "not a folder");
       },
       "it is not a folder"},
      {"no permissions", [&](const fs::path& data) { chmod(data, 0); },
       "it cannot be read (Permission denied)"},
      {"listable, not enterable", [&](const fs::path& data) { chmod(data, 0644); },
       "it cannot be read (Permission denied)"},
      {"empty",
       [](const fs::path& data) {
         // Leaves a folder that exists and can be read, so the complaint moves on from the folder
         // itself to the first file looked for in it.
         fs::remove_all(data);
         fs::create_directory(data);
       },
       "Resources/GameVersion.json is missing"},
      {"no asset bundle map",
       [](const fs::path& data) { fs::remove(data / "Resources/AssetBundleMap.json"); },
       "Resources/AssetBundleMap.json is missing"},
      {"no resource map",
       [](const fs::path& data) { fs::remove(data / "Resources/ResourceMap.json"); },
       "Resources/ResourceMap.json is missing"},
      {"version record unreadable",
       [&](const fs::path& data) { chmod(data / "Resources/GameVersion.json", 0); },
       "Resources/GameVersion.json cannot be read (Permission denied)"},
      {"version record a folder",
       [](const fs::path& data) {
         // A directory under the file's name passes a plain existence check, so this case needs
         // the program to look at the kind of entry as well.
         fs::remove(data / "Resources/GameVersion.json");
         fs::create_directory(data / "Resources/GameVersion.json");
       },
       "Resources/GameVersion.json is not a file"},
      {"Resources unreadable", [&](const fs::path& data) { chmod(data / "Resources", 0); },
       "Resources/GameVersion.json cannot be read (Permission denied)"},
  };
  // Permission bits do not stop root, so under root the permission cases prove something only when
  // the program runs as another user. Without such a user the whole test is skipped, including the
  // cases that need no permissions.
  const OrdinaryUser user = FindOrdinaryUser();
  if (user.needed && !user.found)
    GTEST_SKIP() << "running as root with no 'nobody' user to check permissions as";
  const fs::path program = CopyProgram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils its own full copy, so the damage of one never reaches the next. The program
    // copy is left unchanged and serves them all.
    const fs::path data = CopyData();
    c.spoil(data);
    const ProgramRun run = RunAt(program, {"--headless", "--frames", "1"}, {}, RunAs::OrdinaryUser);
    EXPECT_EQ(run.status, 1);
    // The whole error output is compared, so a second line or a log message printed before the
    // check would fail the case too.
    EXPECT_EQ(run.err, "platformer: cannot use the data folder " + data.string() + ": " +
                           c.problem + " (scripts/run builds it from content/)\n");
    EXPECT_EQ(run.out, "");
    RemoveTree(data);
  }
}

TEST_F(DataFolderTest, TheBuiltProgramRunsHeadlessOnItsDataAndTheConsoleShowsNoColourTags) {
  const ProgramRun run = Run({"--headless", "--frames", "3"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Seeing the title scene load shows that the run got past the data checks and into the game,
  // which the exit code alone would not prove.
  EXPECT_NE(run.err.find("[Log] scene loaded: Title\n"), std::string::npos) << run.err;
  // Not a terminal: the module lines keep their text and lose their colour tags.
  EXPECT_NE(run.err.find("[模块日志]创建游戏模块: HotUpdateManager\n"), std::string::npos)
      << run.err;
  // The tags must be neither left as they are nor turned into terminal escape sequences, which
  // begin with the two characters searched for below.
  EXPECT_EQ(run.err.find("<color="), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("\x1b["), std::string::npos) << run.err;
}

TEST_F(DataFolderTest, ACopyWithTheDataBesideItRunsToo) {
  const fs::path program = CopyProgram();
  // The returned path is not passed on: the program gets no argument naming the folder and has to
  // find it by itself.
  CopyData();
  const ProgramRun run = RunAt(program, {"--headless", "--frames", "3"}, {}, RunAs::Tester);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("[Log] scene loaded: Title\n"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace alder::test
