// The program: checks its data folder, opens the window (or runs headless) and drives the
// frame loop. Exit codes: 2 for a bad command line, 1 when it cannot start, else the loop's.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/app/application.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/world.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "engine/platforms/sdl/host_window.hpp"
#include "engine/render/render_device.hpp"
#include "framework/Launcher/GameLauncher.hpp"
#include "game/Script/GameEntry.hpp"
#include "game/data_folder.hpp"
#include "game/program_arguments.hpp"

int main(int argc, char** argv) {
  // The engine's main-thread checks compare against this thread, whatever asks first.
  alder::MainThread::Mark();
  const Platformer::ProgramArguments args = Platformer::ParseArguments(argc, argv);
  if (!args.ok) {
    Platformer::PrintUsage();
    return 2;
  }
  const std::string dataFolder = alder::Application::dataPath();
  if (const std::string problem = Platformer::DataFolderProblem(dataFolder); !problem.empty()) {
    std::fprintf(
        stderr,
        "platformer: cannot use the data folder %s: %s (scripts/run builds it from content/)\n",
        dataFolder.c_str(), problem.c_str());
    return 1;
  }
  // Layers, sorting layers, physics and input axes come from the file alder-pack checked; a
  // program that cannot read it would run on the built-in defaults unnoticed.
  const std::string settingsFile = dataFolder + "/project.json";
  std::string settingsProblem;
  try {
    alder::ProjectSettings::SetCurrent(alder::ProjectSettings::LoadFile(settingsFile));
  } catch (const alder::IOException&) {
    settingsProblem = "it cannot be read";
  } catch (const alder::FormatException& e) {
    constexpr std::string_view prefix = "project settings: ";
    settingsProblem =
        e.Message().starts_with(prefix) ? e.Message().substr(prefix.size()) : e.Message();
  }
  if (!settingsProblem.empty()) {
    std::fprintf(stderr, "platformer: cannot load the project settings %s: %s\n",
                 settingsFile.c_str(), settingsProblem.c_str());
    return 1;
  }
  std::unique_ptr<alder::HostWindow> window;
  // Headless, the cameras draw into SDL's software renderer on a surface of the window's size.
  std::unique_ptr<alder::RenderDevice> offscreen;
  if (args.headless) {
    const alder::HostOptions size;
    offscreen = alder::RenderDevice::CreateHeadless(size.width, size.height);
  } else {
    if (!alder::DisplayAvailable()) {
      std::fprintf(
          stderr,
          "platformer: no display available; run with --headless to play without a window\n");
      return 1;
    }
    std::string error;
    window = alder::HostWindow::Open({}, error);
    if (!window) {
      std::fprintf(
          stderr,
          "platformer: cannot open a window (%s); run with --headless to play without a window\n",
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
  const int exitCode = alder::Engine::Instance().Run(options);
  // The scene objects go here, while what their OnDestroy talks to is alive; left to the
  // engine's static destructor they would outlive the scene manager's handler lists.
  alder::Engine::Instance().world().DestroyAll();
  return exitCode;
}
