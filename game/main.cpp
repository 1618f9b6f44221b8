// The program: opens the window (or runs headless) and drives the frame loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/platforms/sdl/host_window.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Launcher/GameLauncher.hpp"
#include "game/Script/GameEntry.hpp"

namespace {

struct Arguments {
  bool headless = false;
  long long frames = -1;
  bool ok = true;
};

void PrintUsage() {
  std::fprintf(stderr,
               "usage: platformer [--headless] [--frames N]\n"
               "  --headless   run without a window (no display needed)\n"
               "  --frames N   stop after N frames\n");
}

Arguments Parse(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      args.headless = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      args.frames = std::strtoll(argv[++i], &end, 10);
      if (!end || *end || args.frames < 0) {
        std::fprintf(stderr, "platformer: --frames needs a whole number of frames, not '%s'\n", argv[i]);
        args.ok = false;
      }
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      args.ok = false;
    } else {
      std::fprintf(stderr, "platformer: unknown argument '%s'\n", argv[i]);
      args.ok = false;
    }
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args = Parse(argc, argv);
  if (!args.ok) {
    PrintUsage();
    return 2;
  }
  std::unique_ptr<alder::HostWindow> window;
  if (!args.headless) {
    if (!alder::DisplayAvailable()) {
      std::fprintf(stderr, "platformer: no display available; run with --headless to play without a window\n");
      return 1;
    }
    std::string error;
    window = alder::HostWindow::Open({}, error);
    if (!window) {
      std::fprintf(stderr, "platformer: cannot open a window (%s); run with --headless to play without a window\n",
                   error.c_str());
      return 1;
    }
    window->Attach();
  }
  // The framework's launcher creates the modules in its first step; the game entry then loads
  // the config tables and the title scene from the content in the program's data folder.
  auto* launcher = alder::SceneObject::Create("GameLauncher");
  launcher->AddComponent<CorvidFramework::GameLauncher>();
  launcher->AddComponent<Platformer::GameEntry>();
  alder::RunOptions options;
  options.maxFrames = args.frames;
  return alder::Engine::Instance().Run(options);
}
