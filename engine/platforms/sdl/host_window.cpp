#include "engine/platforms/sdl/host_window.hpp"

#include <SDL.h>

#include <cstdlib>
#include <exception>

#include "engine/audio/audio_device.hpp"
#include "engine/core/app/application.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/input/input_queue.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/render/render_device.hpp"

namespace alder {

struct HostWindow::Sdl {
  SDL_Window* window = nullptr;
  std::unique_ptr<RenderDevice> device;  // the cameras draw and present through it
};

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The driver the user named (SDL_VIDEODRIVER, as environment or hint), or "".
std::string ChosenDriver() {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return hint ? std::string(hint) : std::string();
}

// SDL falls back to these when no real driver works; a window on them is never seen, so they
// run only when chosen by name.
bool Invisible(const char* driver) {
  for (const char* name : {"offscreen", "dummy", "evdev"})
    if (SDL_strcasecmp(driver, name) == 0) return true;
  return false;
}

// Wayland finds its server through XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a full path;
// without either there is nothing to reach, and trying prints a stray line of its own.
bool WaylandReachable() {
  const std::string display = Env("WAYLAND_DISPLAY");
  return !Env("XDG_RUNTIME_DIR").empty() || (!display.empty() && display.front() == '/');
}

// Starts the first visible video driver that reaches a display; on failure says which were
// tried and where they looked.
bool InitVisibleVideo(std::string& error) {
  std::string tried;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!driver || Invisible(driver)) continue;
    if (SDL_strcasecmp(driver, "wayland") == 0 && !WaylandReachable()) continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started) return true;
    tried += tried.empty() ? "" : ", ";
    tried += driver;
  }
  error = "no video driver could reach a display";
  std::string where;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const std::string value = Env(name);
    if (!value.empty())
      where += (where.empty() ? " at " : " or ") + std::string(name) + "=" + value;
  }
  error += where;
  error += tried.empty() ? std::string("; none to try") : "; tried " + tried;
  return false;
}

}  // namespace

bool DisplayAvailable() {
  if (!ChosenDriver().empty()) return true;
  return !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty();
}

std::unique_ptr<HostWindow> HostWindow::Open(const HostOptions& options, std::string& error) {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  const bool videoStarted =
      ChosenDriver().empty() ? InitVisibleVideo(error) : SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!videoStarted) {
    if (error.empty()) error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<HostWindow> host(new HostWindow());
  host->_sdl = std::make_unique<Sdl>();
  host->_sdl->window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options.width, options.height, SDL_WINDOW_RESIZABLE);
  if (!host->_sdl->window) {
    error = SDL_GetError();
    return nullptr;
  }
  try {
    host->_sdl->device = RenderDevice::CreateForWindow(host->_sdl->window);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return host;
}

HostWindow::~HostWindow() {
  AudioDevice::Close();
  if (!_sdl) return;
  InputQueue::SetPlatformPump(nullptr);
  _sdl->device.reset();
  if (_sdl->window) SDL_DestroyWindow(_sdl->window);
  SDL_Quit();
}

void HostWindow::Attach() {
  // Pumped inside the input's Events work, so what arrives counts in this frame.
  InputQueue::SetPlatformPump([this] { PumpEvents(); });
  // The window's program is heard on the sound card (or, without one, renders into nothing).
  AudioDevice::OpenOutput();
}

void HostWindow::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    PushSdlEvent(event);
    switch (event.type) {
      case SDL_QUIT:
        Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          Engine::Instance().SimulateFocus(true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          Engine::Instance().SimulateFocus(false);
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) _sdl->device->RefreshSize();
        break;
      default:
        break;
    }
  }
}

}  // namespace alder
