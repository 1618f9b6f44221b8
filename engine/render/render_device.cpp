/*
 * Owns the SDL renderer that frames are drawn with and mirrors texture storage onto it.
 * MakeRenderer() gives each renderer a new generation number and every GPU slot notes the one that
 * filled it; Prepare() and ReleaseSlot() compare the two before using a handle. SetTarget() picks
 * what is drawn to and records its size, which ReadPixels() checks against. SDL counts rows from
 * the top while storage and ReadPixels() count from the bottom, so uploads and reads flip them.
 */
#include "engine/render/render_device.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/assets/texture.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/app/screen.hpp"
#include "engine/core/app/system_info.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/render/camera_pass.hpp"
#include "engine/render/render_texture.hpp"

namespace alder {

namespace {

RenderDevice* g_current = nullptr;
// Generations are unique across devices, so a slot filled by a device that is gone (or by an
// earlier renderer of this one) never matches the live one.
std::uint64_t g_lastGeneration = 0;
// Generation of the renderer made last, or 0 once that one is dropped; numbering starts at 1, so 0
// matches no renderer.
std::uint64_t g_liveGeneration = 0;

// Destroys the texture only while the renderer that made it is the live one. After a reset SDL has
// already freed it along with its renderer, so only the slot is emptied.
void ReleaseSlot(GpuTextureSlot& slot) {
  if (slot.handle && slot.device == g_liveGeneration)
    SDL_DestroyTexture(static_cast<SDL_Texture*>(slot.handle));
  slot.handle = nullptr;
  slot.device = 0;
}

// Storage rows bottom to top in any format -> RGBA32 rows top to bottom, as SDL wants them.
void ToTopDownRgba(const TextureStorage& s, std::vector<std::uint8_t>& out) {
  const std::size_t w = static_cast<std::size_t>(s.width), h = static_cast<std::size_t>(s.height);
  out.resize(w * h * 4);
  const int bpp = BytesPerPixel(s.format);
  for (std::size_t row = 0; row < h; ++row) {
    const std::uint8_t* src = s.pixels.data() + (h - 1 - row) * w * bpp;
    std::uint8_t* dst = out.data() + row * w * 4;
    switch (s.format) {
      case TextureFormat::RGBA32:
        std::memcpy(dst, src, w * 4);
        break;
      case TextureFormat::RGB24:
        for (std::size_t x = 0; x < w; ++x, src += 3, dst += 4)
          dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 255;
        break;
      case TextureFormat::Alpha8:
        for (std::size_t x = 0; x < w; ++x, ++src, dst += 4)
          dst[0] = dst[1] = dst[2] = 255, dst[3] = *src;
        break;
      case TextureFormat::RGB565:
        for (std::size_t x = 0; x < w; ++x, src += 2, dst += 4) {
          // Low byte first, then 5, 6 and 5 bits. Adding half the divisor rounds to nearest: r =
          // 16 gives (4080 + 15) / 31 = 132, and r = 31 gives 255.
          const unsigned word = src[0] | (unsigned{src[1]} << 8);
          const unsigned r = (word >> 11) & 31u, g = (word >> 5) & 63u, b = word & 31u;
          dst[0] = static_cast<std::uint8_t>((r * 255 + 15) / 31);
          dst[1] = static_cast<std::uint8_t>((g * 255 + 31) / 63);
          dst[2] = static_cast<std::uint8_t>((b * 255 + 15) / 31);
          dst[3] = 255;
        }
        break;
    }
  }
}

bool ReadActiveTarget(int x, int y, int width, int height, std::uint8_t* out) {
  RenderDevice* device = RenderDevice::current();
  if (!device) return false;
  device->SetTarget(RenderTexture::active());
  return device->ReadPixels(x, y, width, height, out);
}

}  // namespace

// The window is borrowed: the destructor drops the renderer but not the window, which must outlive
// the device.
std::unique_ptr<RenderDevice> RenderDevice::CreateForWindow(SDL_Window* window) {
  if (!window) throw ArgumentNullException("window");
  std::unique_ptr<RenderDevice> device(new RenderDevice());
  device->_window = window;
  device->MakeRenderer();
  return device;
}

std::unique_ptr<RenderDevice> RenderDevice::CreateHeadless(int width, int height) {
  Texture::CheckSize(width, height);
  std::unique_ptr<RenderDevice> device(new RenderDevice());
  // Made before the renderer because the software renderer draws straight into it, and freed after
  // the renderer in the destructor for the same reason.
  device->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!device->_surface)
    throw InvalidOperationException(std::string("SDL surface: ") + SDL_GetError());
  device->MakeRenderer();
  return device;
}

RenderDevice::~RenderDevice() {
  DropRenderer();
  if (_surface) SDL_FreeSurface(_surface);
  if (g_current == this) {
    g_current = nullptr;
    detail::SetActiveTargetReader(nullptr);
  }
}

RenderDevice* RenderDevice::current() noexcept { return g_current; }

namespace {
// SDL's invisible video drivers show nothing; a GL renderer there only costs a JIT-compiled
// software rasteriser under the hood, so their windows draw with SDL's own software renderer.
bool InvisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver &&
         (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}
}  // namespace

void RenderDevice::MakeRenderer() {
  if (_window) {
    const bool invisible = InvisibleDriver();
    // The software renderer presents through the window's surface, which SDL would otherwise
    // back with a GL texture of its own.
    if (invisible) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Uint32 kind = invisible ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    _renderer = SDL_CreateRenderer(_window, -1, kind | SDL_RENDERER_TARGETTEXTURE);
  } else {
    _renderer = SDL_CreateSoftwareRenderer(_surface);
  }
  // When the first choice fails, a window gets a second try with software and no demand for target
  // textures; the surface case has no fallback and throws.
  if (!_renderer && _window) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) throw InvalidOperationException(std::string("SDL renderer: ") + SDL_GetError());
  _generation = ++g_lastGeneration;
  g_liveGeneration = _generation;
  g_current = this;
  detail::SetActiveTargetReader(&ReadActiveTarget);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(_renderer, &info);
  _driverName = info.name ? info.name : "unknown";
  // The smaller side limits both, so 16384 x 8192 allows 8192 at most; a renderer that reports 0
  // gets the engine's own limit.
  const int side = std::min(info.max_texture_width, info.max_texture_height);
  _maxTextureSize = side > 0 ? std::min(side, Texture::kMaxSize) : Texture::kMaxSize;
  SystemInfo::SetGraphicsDevice({"SDL " + _driverName, 0, _maxTextureSize});
  RefreshSize();
  CameraPass::Install();
}

void RenderDevice::DropRenderer() {
  if (!_renderer) return;
  // SDL frees every texture of the renderer with it; the slots find out by their generation.
  SDL_DestroyRenderer(_renderer);
  _renderer = nullptr;
  // Left alone when another device has made a renderer since, as that one's slots are still valid.
  if (g_liveGeneration == _generation) g_liveGeneration = 0;
}

void RenderDevice::RefreshSize() {
  if (_window) {
    SDL_GetRendererOutputSize(_renderer, &_width, &_height);
  } else {
    _width = _surface->w;
    _height = _surface->h;
  }
  _targetWidth = _width;
  _targetHeight = _height;
  Screen::SetResolution(_width, _height);
}

void RenderDevice::Reset() {
  DropRenderer();
  MakeRenderer();
}

SDL_Texture* RenderDevice::Prepare(const Texture& texture) {
  TextureStorage* s = texture.storage();
  if (!s || s->width <= 0 || s->height <= 0) return nullptr;
  GpuTextureSlot& slot = s->gpu;
  // A handle from another generation is forgotten, not destroyed: it is not this renderer's to
  // free.
  if (slot.device != _generation) {  // made by a renderer that is gone, or never
    slot.handle = nullptr;
    slot.revision = 0;
  } else if (!slot.handle && slot.revision == s->revision) {
    return nullptr;  // this renderer refused these pixels already (logged then)
  }
  if (!slot.handle) {
    SDL_Texture* made = SDL_CreateTexture(
        _renderer, SDL_PIXELFORMAT_RGBA32,
        s->renderTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, s->width, s->height);
    if (!made) {
      Debug::LogError("Could not make a " + std::to_string(s->width) + "x" +
                      std::to_string(s->height) + " texture on the renderer: " + SDL_GetError());
      // A null handle with the current generation and revision marks the refusal, so the error is
      // logged once and not every frame; a new revision or a Reset() tries again.
      slot.device = _generation;
      slot.revision = s->revision;
      return nullptr;
    }
    slot.handle = made;
    slot.device = _generation;
    slot.release = &ReleaseSlot;
    slot.revision = 0;
    // A new target's pixels are undefined, so it starts as transparent black. The earlier target
    // is put back because Prepare() can run in the middle of drawing to it. Render targets never
    // upload their CPU pixels, so the revision is simply marked as current.
    if (s->renderTarget) {
      SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
      SDL_SetRenderTarget(_renderer, made);
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
      SDL_RenderClear(_renderer);
      SDL_SetRenderTarget(_renderer, previous);
      slot.revision = s->revision;
    }
  }
  // A new texture sits at revision 0, so storage at revision 3 uploads once, and later calls skip
  // this until the revision changes.
  if (!s->renderTarget && slot.revision != s->revision) {
    ToTopDownRgba(*s, _upload);
    SDL_UpdateTexture(static_cast<SDL_Texture*>(slot.handle), nullptr, _upload.data(),
                      s->width * 4);
    slot.revision = s->revision;
  }
  return static_cast<SDL_Texture*>(slot.handle);
}

bool RenderDevice::SetTarget(const RenderTexture* target) {
  SDL_Texture* texture = target ? Prepare(*target) : nullptr;
  // Returns before touching anything, so a failed call leaves the earlier target and its size in
  // use.
  if (target && !texture) return false;
  SDL_SetRenderTarget(_renderer, texture);
  _targetWidth = target ? target->width() : _width;
  _targetHeight = target ? target->height() : _height;
  return true;
}

bool RenderDevice::ReadPixels(int x, int y, int width, int height, std::uint8_t* out) {
  // Comparing with _targetWidth - x avoids the overflow that x + width could run into.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || width > _targetWidth - x ||
      height > _targetHeight - y)
    return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  _readback.resize(rowBytes * height);
  // SDL clips a read to the viewport, so one left by earlier drawing would cut the rectangle
  // short.
  SDL_RenderSetViewport(_renderer, nullptr);
  // Converts to SDL's top-left origin: in a target 100 high, y = 10 with height 20 starts at row
  // 70.
  const SDL_Rect rect{x, _targetHeight - y - height, width, height};
  if (SDL_RenderReadPixels(_renderer, &rect, SDL_PIXELFORMAT_RGBA32, _readback.data(),
                           static_cast<int>(rowBytes)) != 0)
    return false;
  for (int row = 0; row < height; ++row)
    std::memcpy(out + row * rowBytes, _readback.data() + (height - 1 - row) * rowBytes, rowBytes);
  return true;
}

bool RenderDevice::CaptureScreen(const std::string& path) {
  SetTarget(nullptr);
  const std::size_t rowBytes = static_cast<std::size_t>(_width) * 4;
  _readback.resize(rowBytes * _height);
  SDL_RenderSetViewport(_renderer, nullptr);
  bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, _readback.data(),
                                 static_cast<int>(rowBytes)) == 0;
  if (ok) {
    // The surface borrows _readback without copying it, so the buffer must stay untouched until
    // the PNG is written. No flip is needed, as SDL and PNG both start at the top row.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
        _readback.data(), _width, _height, 32, static_cast<int>(rowBytes), SDL_PIXELFORMAT_RGBA32);
    ok = image && IMG_SavePNG(image, path.c_str()) == 0;
    if (image) SDL_FreeSurface(image);
  }
  if (!ok) Debug::LogError("Could not capture the frame to " + path + ": " + SDL_GetError());
  return ok;
}

void RenderDevice::Present() {
  // The capture comes first because the back buffer cannot be relied on after SDL_RenderPresent().
  // The request is cleared even when the capture fails, so it is not retried.
  if (!_captureRequest.empty()) {
    CaptureScreen(_captureRequest);
    _captureRequest.clear();
  }
  if (_window) SDL_RenderPresent(_renderer);
}

}  // namespace alder
