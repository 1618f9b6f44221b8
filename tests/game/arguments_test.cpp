// The command line of the built program: a bad flag is named in one line, followed by the
// usage, with exit code 2; nothing starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game/program_run.hpp"

namespace alder::test {
namespace {

// Compared as a whole with what the program prints, so a change to the wording or spacing of its
// usage text has to be made here too.
constexpr const char* kUsage =
    "usage: platformer [--headless] [--frames N]\n"
    "  --headless   run without a window (no display needed)\n"
    "  --frames N   stop after N frames (0 to 2147483647)\n";

class ArgumentsTest : public ProgramTest {};

TEST_F(ArgumentsTest, FrameCountsOutsideTheRangeOrNotWholeNumbersAreRefused) {
  struct Case {
    std::vector<std::string> args;
    // The line expected before the usage. It is empty for --help, which must print the usage alone
    // and still end with code 2.
    std::string error;
  };
  const std::string notANumber = "platformer: --frames needs a whole number of frames, not ";
  const std::string outOfRange = "platformer: --frames must be from 0 to 2147483647, not ";
  // Digits with an optional leading minus count as a number however long they are, so 23 digits,
  // too many for a 64-bit integer, get the range message. A leading plus or space, a fraction, a
  // hex prefix or trailing letters get the other one.
  const Case cases[] = {
      {{"--frames", "99999999999999999999999"}, outOfRange + "'99999999999999999999999'\n"},
      {{"--frames", "-99999999999999999999999"}, outOfRange + "'-99999999999999999999999'\n"},
      {{"--frames", "2147483648"}, outOfRange + "'2147483648'\n"},
      {{"--frames", "-1"}, outOfRange + "'-1'\n"},
      {{"--frames", ""}, notANumber + "''\n"},
      {{"--frames", "12x"}, notANumber + "'12x'\n"},
      {{"--frames", "1.5"}, notANumber + "'1.5'\n"},
      {{"--frames", " 5"}, notANumber + "' 5'\n"},
      {{"--frames", "+5"}, notANumber + "'+5'\n"},
      {{"--frames", "0x10"}, notANumber + "'0x10'\n"},
      {{"--frames"}, "platformer: --frames needs a value\n"},
      {{"--window"}, "platformer: unknown argument '--window'\n"},
      // The largest count passes: only the flag after it is refused.
      {{"--frames", "2147483647", "--window"}, "platformer: unknown argument '--window'\n"},
      {{"--help"}, ""},
  };
  for (const Case& c : cases) {
    // Put first in every case so that a flag accepted by mistake starts a run without a window,
    // not one that needs a display.
    std::vector<std::string> args{"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.error + kUsage);
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(ArgumentsTest, ZeroFramesIsAcceptedAndRunsNone) {
  const ProgramRun zero = Run({"--headless", "--frames", "0"});
  EXPECT_EQ(zero.status, 0) << zero.err;
  // Zero is the low end of the accepted range, so no complaint may appear even beside a successful
  // exit code.
  EXPECT_EQ(zero.err.find("platformer:"), std::string::npos) << zero.err;
}

}  // namespace
}  // namespace alder::test
