/*
 * Turns the command line into a ProgramArguments in one pass over argv. A bad argument clears ok
 * but does not end the pass, so several mistakes are reported in one run. ParseFrames takes the
 * text after --frames and sets the count only once it has passed every check. The caller prints
 * the usage and picks the exit code.
 */
#include "game/program_arguments.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace Platformer {

namespace {

// Decimal digits and nothing else: no '+', no spaces, nothing after the number. A '-' parses,
// so that a negative count is refused as out of range rather than as not a number.
bool ParseFrames(const char* text, ProgramArguments& args) {
  const char* end = text + std::strlen(text);
  long long value = 0;
  const auto [at, ec] = std::from_chars(text, end, value);
  // from_chars moves past all the digits even on overflow, so a twenty-digit number gets through
  // here and is refused below by range, while "12x" stops at the x and is refused here. For empty
  // text at equals end, and only the error code catches it.
  if (ec == std::errc::invalid_argument || at != end) {
    std::fprintf(stderr, "platformer: --frames needs a whole number of frames, not '%s'\n", text);
    return false;
  }
  if (ec == std::errc::result_out_of_range || value < 0 || value > kMaxFrames) {
    std::fprintf(stderr, "platformer: --frames must be from 0 to %lld, not '%s'\n",
                 static_cast<long long>(kMaxFrames), text);
    return false;
  }
  args.frames = value;
  return true;
}

}  // namespace

void PrintUsage() {
  std::fprintf(stderr,
               "usage: platformer [--headless] [--frames N]\n"
               "  --headless   run without a window (no display needed)\n"
               "  --frames N   stop after N frames (0 to %lld)\n",
               static_cast<long long>(kMaxFrames));
}

ProgramArguments ParseArguments(int argc, char** argv) {
  ProgramArguments args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      args.headless = true;
    } else if (std::strcmp(argv[i], "--frames") == 0) {
      // The next argument is taken as the value whatever it looks like: "--frames --headless" is
      // refused as not a number, and headless stays false.
      if (i + 1 == argc) {
        std::fprintf(stderr, "platformer: --frames needs a value\n");
        args.ok = false;
      } else if (!ParseFrames(argv[++i], args)) {
        args.ok = false;
      }
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      // Asking for help clears ok too, which is how the caller comes to print the usage.
      args.ok = false;
    } else {
      std::fprintf(stderr, "platformer: unknown argument '%s'\n", argv[i]);
      args.ok = false;
    }
  }
  return args;
}

}  // namespace Platformer
