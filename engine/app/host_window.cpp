/*
 * Runs an SDL window for the engine. Opening it creates the window and its renderer; attaching it
 * adds two hooks, one that drains SDL's event queue in the Events phase and one that clears and
 * presents in the Render phase. The hooks capture a raw `this`, so the host must live as long as
 * the engine runs frames.
 */
#include "engine/app/host_window.hpp"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/app/application.hpp"
#include "engine/core/app/screen.hpp"
#include "engine/core/loop/engine.hpp"

namespace alder {

struct HostWindow::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// A variable that is set but empty counts as absent. Only the environment is read; no connection
// is tried.
bool DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<HostWindow> HostWindow::Open(const HostOptions& options, std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // From here on an early return destroys the host, and its destructor releases whatever exists so
  // far and balances SDL_Init.
  std::unique_ptr<HostWindow> host(new HostWindow());
  host->_sdl = std::make_unique<Sdl>();
  host->_sdl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, SDL_WINDOW_RESIZABLE);
  if (!host->_sdl->window) {
    error = SDL_GetError();
    return nullptr;
  }
  host->_sdl->renderer = SDL_CreateRenderer(host->_sdl->window, -1, SDL_RENDERER_PRESENTVSYNC);
  // Falls back to software rendering when no vsync renderer can be made; opening fails only if
  // both attempts do.
  if (!host->_sdl->renderer) host->_sdl->renderer = SDL_CreateRenderer(host->_sdl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!host->_sdl->renderer) {
    error = SDL_GetError();
    return nullptr;
  }
  Screen::SetResolution(options.width, options.height);
  return host;
}

HostWindow::~HostWindow() {
  if (!_sdl) return;
  // The renderer goes before the window it draws to, and both go before SDL shuts down.
  if (_sdl->renderer) SDL_DestroyRenderer(_sdl->renderer);
  if (_sdl->window) SDL_DestroyWindow(_sdl->window);
  SDL_Quit();
}

void HostWindow::Attach() {
  Engine& engine = Engine::Instance();
  engine.AddPermanentHook(FramePhase::Events, [this] { PumpEvents(); });
  engine.AddPermanentHook(FramePhase::Render, [this] { Present(); });
}

void HostWindow::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Engine::Instance().SimulateFocus(true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Engine::Instance().SimulateFocus(false);
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Screen::SetResolution(event.window.data1, event.window.data2);
        break;
      default:
        break;
    }
  }
}

void HostWindow::Present() {
  SDL_SetRenderDrawColor(_sdl->renderer, 25, 28, 38, 255);
  SDL_RenderClear(_sdl->renderer);
  SDL_RenderPresent(_sdl->renderer);
}

}  // namespace alder
