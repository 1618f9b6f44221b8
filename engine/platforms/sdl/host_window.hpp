#pragma once
// The desktop host: a window with the render device the cameras draw into
// (engine/render/render_device.hpp), and the platform events of each frame turned into the
// engine's notifications (quit, focus, window size).
#include <memory>
#include <string>

namespace alder {

struct HostOptions {
  std::string title = "Platformer";
  int width = 1280;
  int height = 720;
};

class HostWindow {
 public:
  // Opens the window on the first video driver that reaches a display. SDL's invisible drivers
  // (offscreen, dummy and its evdev variant) are used only when named in SDL_VIDEODRIVER:
  // otherwise a program with no reachable display would run on unseen. On failure returns
  // nullptr and puts the reason in `error`.
  static std::unique_ptr<HostWindow> Open(const HostOptions& options, std::string& error);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Installs the per-frame event pump on the engine (the camera pass presents the frame), and
  // opens the sound card.
  void Attach();

 private:
  HostWindow() = default;
  void PumpEvents();

  struct Sdl;
  std::unique_ptr<Sdl> _sdl;
};

// Whether there is a display to try (DISPLAY or WAYLAND_DISPLAY set) or a video driver chosen
// in SDL_VIDEODRIVER.
bool DisplayAvailable();

}  // namespace alder
