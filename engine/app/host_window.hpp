#pragma once
// The desktop host: a window with a renderer, and the platform events of each frame turned
// into the engine's notifications (quit, focus, window size).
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
  // Opens the window. On failure returns nullptr and puts the reason in `error`.
  static std::unique_ptr<HostWindow> Open(const HostOptions& options, std::string& error);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Installs the per-frame event pump and presenter on the engine.
  void Attach();

 private:
  HostWindow() = default;
  void PumpEvents();
  void Present();

  struct Sdl;
  std::unique_ptr<Sdl> _sdl;
};

// Whether a display can be reached at all (X11 or Wayland).
bool DisplayAvailable();

}  // namespace alder
