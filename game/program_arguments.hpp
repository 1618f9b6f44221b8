#pragma once
// The program's command line: --headless and --frames N. A bad argument is reported on stderr
// naming the flag, and leaves ok false.
#include <cstdint>

namespace Platformer {

// Time::frameCount() is an int, so a run never goes past it.
inline constexpr std::int64_t kMaxFrames = 2147483647;

struct ProgramArguments {
  bool headless = false;
  std::int64_t frames = -1;  // -1: until quit
  bool ok = true;
};

ProgramArguments ParseArguments(int argc, char** argv);
void PrintUsage();

}  // namespace Platformer
