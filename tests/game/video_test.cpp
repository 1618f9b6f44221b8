// The built program without --headless where no display can be reached: it stops with the
// --headless hint rather than running on one of SDL's invisible drivers, which it uses only
// when they are chosen by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/game/program_run.hpp"

namespace alder::test {
namespace {

constexpr const char* kHint = "; run with --headless to play without a window\n";

// An X display number with no server socket, so no test ever reaches a real one.
std::string UnusedDisplay() {
  for (int n = 99;; ++n) {
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
      return ":" + std::to_string(n);
  }
}

// Under the sanitizers, what the system libraries below SDL keep until exit is left out of
// the leak check (sdl_leaks.supp); leaks of our own still end the run with an error.
ChildEnv WithSdl(ChildEnv env) {
  env.emplace_back("LSAN_OPTIONS",
                   "suppressions=" ALDER_SOURCE_DIR
                   "/tests/game/sdl_leaks.supp:fast_unwind_on_malloc=0:print_suppressions=0");
  return env;
}

class VideoTest : public ProgramTest {};

TEST_F(VideoTest, ADisplayNamingNoServerIsAnErrorWithTheHeadlessHint) {
  const std::string display = UnusedDisplay();
  const ProgramRun run = Run({"--frames", "1"}, WithSdl({{"DISPLAY", display}}));
  EXPECT_EQ(run.status, 1);
  // Which real drivers were tried depends on how SDL was built.
  const std::string start =
      "platformer: cannot open a window (no video driver could reach a display at DISPLAY=" +
      display + "; tried ";
  EXPECT_TRUE(run.err.starts_with(start)) << run.err;
  EXPECT_TRUE(run.err.ends_with(std::string(")") + kHint)) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

TEST_F(VideoTest, NoDisplayAtAllIsAnErrorWithTheHeadlessHint) {
  const ProgramRun run = Run({"--frames", "1"}, WithSdl({}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string("platformer: no display available") + kHint);
}

TEST_F(VideoTest, AnInvisibleDriverRunsWhenChosenByName) {
  for (const char* driver : {"offscreen", "dummy"}) {
    SCOPED_TRACE(driver);
    const ProgramRun run = Run(
        {"--frames", "3"}, WithSdl({{"SDL_VIDEODRIVER", driver}, {"DISPLAY", UnusedDisplay()}}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("[Log] scene loaded: Title\n"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace alder::test
