#pragma once
// The base of every texture: its size, the CPU storage textures may share, and the slot where
// the renderer keeps its GPU copy. Sizes run from 1 to Texture::kMaxSize on each side.
//
// Storage is shared (a Texture2D made with Texture2D::SharingWith reads and writes the same
// pixels and draws from the same GPU texture). `revision()` rises with every Apply; the renderer
// uploads again when the revision it holds is older, or when the device that made its copy is
// gone (a renderer reset). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object/object.hpp"

namespace alder {

// The engine's format numbers.
enum class TextureFormat : int { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, RGB565 = 7 };

// Bytes a pixel of `format` takes in CPU storage (RGB565: one little-endian 16-bit word).
int BytesPerPixel(TextureFormat format) noexcept;
// Whether the number is one of the formats above.
bool IsKnownTextureFormat(int format) noexcept;

// What the renderer keeps of a storage on the GPU. Filled and read only by engine/render.
struct GpuTextureSlot {
  void* handle = nullptr;      // the device's texture
  std::uint64_t revision = 0;  // the storage revision the handle holds
  std::uint64_t device = 0;    // the device generation that made the handle (0: none)
  // Frees the handle when the storage goes; set by whoever filled the slot. It must check that
  // the device that made the handle still exists.
  void (*release)(GpuTextureSlot& slot) = nullptr;
};

struct TextureStorage {
  TextureStorage() = default;
  TextureStorage(const TextureStorage&) = delete;
  TextureStorage& operator=(const TextureStorage&) = delete;
  ~TextureStorage();

  int width = 0;
  int height = 0;
  TextureFormat format = TextureFormat::RGBA32;
  int mipmapCount = 1;
  bool renderTarget = false;  // a RenderTexture's: its colour lives on the GPU
  // Rows bottom to top, each width * BytesPerPixel(format) bytes.
  std::vector<std::uint8_t> pixels;
  std::uint64_t revision = 1;
  GpuTextureSlot gpu;
};

class Texture : public Object {
 public:
  // The largest side a texture may have. It bounds what a few header bytes of an image file may
  // ask for, and it is what the software renderer accepts.
  static constexpr int kMaxSize = 16384;

  ~Texture() override;

  int width() const noexcept { return _storage ? _storage->width : 0; }
  int height() const noexcept { return _storage ? _storage->height : 0; }
  // Rises with every Apply (and every other change of the pixels the GPU must see).
  std::uint64_t revision() const noexcept { return _storage ? _storage->revision : 0; }

  // For engine/render and for textures that share this one's storage; null before a size.
  TextureStorage* storage() const noexcept { return _storage.get(); }
  const std::shared_ptr<TextureStorage>& sharedStorage() const noexcept { return _storage; }

  // Throws alder::ArgumentException unless 1 <= width, height <= kMaxSize.
  static void CheckSize(int width, int height);

 protected:
  Texture() = default;
  Texture(std::string name, std::shared_ptr<TextureStorage> storage)
      : Object(std::move(name)), _storage(std::move(storage)) {}
  // A copy shares nothing: it gets its own copy of the pixels and no GPU texture.
  Texture(const Texture& other);

  std::shared_ptr<TextureStorage> _storage;
};

}  // namespace alder
