#pragma once
// Where frames are drawn: SDL2's renderer over the program's window, or SDL2's software
// renderer over a memory surface (headless runs and tests: no display, no video driver). One
// device is current at a time; the camera pass (a Render hook installed with the first device)
// draws into it every frame, and textures upload into it lazily at their first draw after an
// Apply. Reset() drops every GPU texture, as a lost renderer does; they upload again on use.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace alder {

class Texture;
class RenderTexture;

class RenderDevice {
 public:
  // A renderer over `window` (accelerated when SDL offers it, else software), made current.
  // Throws alder::InvalidOperationException with SDL's reason.
  static std::unique_ptr<RenderDevice> CreateForWindow(SDL_Window* window);
  // The software renderer over a width x height RGBA surface, made current. Needs no video
  // subsystem.
  static std::unique_ptr<RenderDevice> CreateHeadless(int width, int height);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // The device cameras draw into, or null.
  static RenderDevice* current() noexcept;

  SDL_Renderer* renderer() const noexcept { return _renderer; }
  bool headless() const noexcept { return _window == nullptr; }
  // The screen's size in pixels (the window's drawable size, or the surface's).
  int width() const noexcept { return _width; }
  int height() const noexcept { return _height; }
  // Follows a window resize; the Screen's resolution follows too.
  void RefreshSize();
  // Rises with every Reset: GPU textures of an older generation are gone.
  std::uint64_t generation() const noexcept { return _generation; }

  // Renderer facts for the system report.
  const std::string& driverName() const noexcept { return _driverName; }
  int maxTextureSize() const noexcept { return _maxTextureSize; }

  // The device's texture for `texture`, uploaded first when its pixels changed since the last
  // upload or the device was reset since; null when it has no pixels.
  SDL_Texture* Prepare(const Texture& texture);
  // Makes `target` the draw target (null: the screen); false when its texture cannot be made.
  bool SetTarget(const RenderTexture* target);
  int targetWidth() const noexcept { return _targetWidth; }
  int targetHeight() const noexcept { return _targetHeight; }

  // Drops the renderer and every texture on it and makes a new renderer, as after a lost device.
  void Reset();
  // Writes a requested capture, then shows the frame (windows; nothing more headless).
  void Present();

  // Reads `width` x `height` RGBA32 pixels at (x, y) of the current draw target, (0, 0) its
  // lower-left corner, rows bottom to top, into `out`. False when the rectangle leaves the target.
  bool ReadPixels(int x, int y, int width, int height, std::uint8_t* out);
  // Writes the screen as it stands to a PNG file; false (and an error logged) when it fails.
  bool CaptureScreen(const std::string& path);
  // The next frame's screen is written to `path` before it is presented.
  void RequestCapture(std::string path) { _captureRequest = std::move(path); }

 private:
  RenderDevice() = default;
  void MakeRenderer();
  void DropRenderer();

  SDL_Window* _window = nullptr;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
  int _width = 0;
  int _height = 0;
  std::uint64_t _generation = 0;
  std::string _driverName;
  int _maxTextureSize = 0;
  int _targetWidth = 0;
  int _targetHeight = 0;
  std::vector<std::uint8_t> _upload;  // conversion buffer, kept across uploads
  std::vector<std::uint8_t> _readback;
  std::string _captureRequest;
};

}  // namespace alder
