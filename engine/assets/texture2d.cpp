#include "engine/assets/texture2d.hpp"

#include <png.h>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

namespace {
// The largest side a texture may have: a few bytes of PNG header must not be able to ask for
// gigabytes of pixels.
constexpr png_uint_32 kMaxTextureSide = 16384;
}  // namespace

std::vector<std::uint8_t> Texture2D::DecodePng(std::span<const std::uint8_t> png, int& width,
                                               int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    throw FormatException(std::string("PNG: ") + image.message);
  if (image.width == 0 || image.height == 0 || image.width > kMaxTextureSide ||
      image.height > kMaxTextureSide) {
    png_image_free(&image);
    throw FormatException("PNG: image size " + std::to_string(image.width) + "x" +
                          std::to_string(image.height) + " outside 1.." +
                          std::to_string(kMaxTextureSide));
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    throw FormatException("PNG: " + message);
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

Texture2D::~Texture2D() = default;

}  // namespace alder

ALDER_TYPE(alder::Texture2D, alder::Object, "Alder.Texture2D");
