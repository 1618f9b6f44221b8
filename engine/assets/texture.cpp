/*
 * Holds what all textures share: format sizes, the size check, copying, and the release of the GPU
 * copy along with its storage.
 */
#include "engine/assets/texture.hpp"

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

int BytesPerPixel(TextureFormat format) noexcept {
  switch (format) {
    case TextureFormat::Alpha8:
      return 1;
    case TextureFormat::RGB24:
      return 3;
    case TextureFormat::RGBA32:
      return 4;
    case TextureFormat::RGB565:
      return 2;
  }
  return 4;
}

bool IsKnownTextureFormat(int format) noexcept {
  switch (static_cast<TextureFormat>(format)) {
    case TextureFormat::Alpha8:
    case TextureFormat::RGB24:
    case TextureFormat::RGBA32:
    case TextureFormat::RGB565:
      return true;
  }
  return false;
}

// Runs when the last texture sharing this storage goes. The callback is null while no renderer has
// filled the slot.
TextureStorage::~TextureStorage() {
  if (gpu.release) gpu.release(gpu);
}

Texture::~Texture() = default;

// Revision and GPU slot are deliberately left at their defaults: a copied handle would be released
// twice, once by each storage. A source without storage gives a copy without storage.
Texture::Texture(const Texture& other) : Object(other) {
  if (!other._storage) return;
  const TextureStorage& from = *other._storage;
  _storage = std::make_shared<TextureStorage>();
  _storage->width = from.width;
  _storage->height = from.height;
  _storage->format = from.format;
  _storage->mipmapCount = from.mipmapCount;
  _storage->renderTarget = from.renderTarget;
  _storage->pixels = from.pixels;
}

void Texture::CheckSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize)
    throw ArgumentException("Texture size " + std::to_string(width) + "x" + std::to_string(height) +
                            " is outside 1.." + std::to_string(kMaxSize) + ".");
}

}  // namespace alder

ALDER_TYPE(alder::Texture, alder::Object, "Alder.Texture", abstract());
