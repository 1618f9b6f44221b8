#pragma once
// A decoded image: RGBA8 pixels, rows top to bottom. Uploading to the GPU is the renderer's.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object/object.hpp"

namespace alder {

class Texture2D : public Object {
 public:
  Texture2D() = default;
  // Out of line: it anchors the class (and its registration) in the library.
  ~Texture2D() override;
  Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
      : Object(std::move(name)), _width(width), _height(height), _pixels(std::move(pixels)) {}

  // Decodes a PNG file. Throws alder::FormatException with libpng's reason.
  static std::vector<std::uint8_t> DecodePng(std::span<const std::uint8_t> png, int& width,
                                             int& height);

  int width() const noexcept { return _width; }
  int height() const noexcept { return _height; }
  const std::vector<std::uint8_t>& pixels() const noexcept { return _pixels; }  // width*height*4

 private:
  int _width = 0;
  int _height = 0;
  std::vector<std::uint8_t> _pixels;
};

}  // namespace alder
