#include "framework/Runtime/Utility/Internal/TextureOps.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/color32.hpp"
#include "engine/core/math/mathf.hpp"
#include "engine/core/math/rect.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace CorvidFramework::Util::Internal {

namespace {

template <class T>
T& Alive(T* object) {
  ALDER_ASSERT_MAIN_THREAD();
  if (!object) throw alder::NullReferenceException();
  return *object;
}

float Clamp01(float channel) { return std::clamp(channel, 0.0f, 1.0f); }

// One destination pixel per source position (ratioX x column, ratioY x row), the four
// neighbours weighted by the fractions; x1 and y1 stop at the last column and row, so positions
// past the edge repeat it.
std::unique_ptr<alder::Texture2D> Bilinear(const alder::Texture2D& source, int width, int height,
                                           float ratioX, float ratioY) {
  auto target = std::make_unique<alder::Texture2D>(width, height);
  const int lastX = source.width() - 1;
  const int lastY = source.height() - 1;
  for (int i = 0; i < height; ++i) {
    const float sy = static_cast<float>(i) * ratioY;
    const int y0 = std::min(alder::Mathf::FloorToInt(sy), lastY);
    const int y1 = std::min(y0 + 1, lastY);
    const float fy = sy - static_cast<float>(y0);
    for (int j = 0; j < width; ++j) {
      const float sx = static_cast<float>(j) * ratioX;
      const int x0 = std::min(alder::Mathf::FloorToInt(sx), lastX);
      const int x1 = std::min(x0 + 1, lastX);
      const float fx = sx - static_cast<float>(x0);
      const alder::Color p00 = source.GetPixel(x0, y0);
      const alder::Color p10 = source.GetPixel(x1, y0);
      const alder::Color p01 = source.GetPixel(x0, y1);
      const alder::Color p11 = source.GetPixel(x1, y1);
      const float w00 = (1 - fy) * (1 - fx);
      const float w10 = (1 - fy) * fx;
      const float w01 = fy * (1 - fx);
      const float w11 = fy * fx;
      target->SetPixel(
          j, i,
          alder::Color(Clamp01(w00 * p00.r + w10 * p10.r + w01 * p01.r + w11 * p11.r),
                       Clamp01(w00 * p00.g + w10 * p10.g + w01 * p01.g + w11 * p11.g),
                       Clamp01(w00 * p00.b + w10 * p10.b + w01 * p01.b + w11 * p11.b),
                       Clamp01(w00 * p00.a + w10 * p10.a + w01 * p01.a + w11 * p11.a)));
    }
  }
  target->Apply();
  return target;
}

}  // namespace

std::unique_ptr<alder::Texture2D> CloneTexture(const alder::Texture2D* texture) {
  const alder::Texture2D& source = Alive(texture);
  auto copy = std::make_unique<alder::Texture2D>(source.width(), source.height());
  copy->SetPixels(source.GetPixels());
  copy->Apply();
  return copy;
}

std::unique_ptr<alder::Texture2D> SpriteToTexture(const alder::Sprite* sprite) {
  const alder::Sprite& from = Alive(sprite);
  const alder::Texture2D& source = Alive(from.texture());
  const alder::Rect& rect = from.rect();
  const alder::Rect& cut = from.textureRect();
  auto texture = std::make_unique<alder::Texture2D>(static_cast<int>(rect.width),
                                                    static_cast<int>(rect.height));
  texture->SetPixels(source.GetPixels(static_cast<int>(cut.x), static_cast<int>(cut.y),
                                      static_cast<int>(cut.width), static_cast<int>(cut.height)));
  texture->Apply();
  return texture;
}

std::unique_ptr<alder::Texture2D> ScaleBilinear(const alder::Texture2D* texture,
                                                float scaleFactor) {
  const alder::Texture2D& source = Alive(texture);
  const int width = alder::Mathf::CeilToInt(static_cast<float>(source.width()) * scaleFactor);
  const int height = alder::Mathf::CeilToInt(static_cast<float>(source.height()) * scaleFactor);
  const float ratio = 1.0f / scaleFactor;
  return Bilinear(source, width, height, ratio, ratio);
}

std::unique_ptr<alder::Texture2D> SizeBilinear(const alder::Texture2D* texture,
                                               alder::Vector2 size) {
  const alder::Texture2D& source = Alive(texture);
  return Bilinear(source, alder::Mathf::CeilToInt(size.x), alder::Mathf::CeilToInt(size.y),
                  static_cast<float>(source.width()) / size.x,
                  static_cast<float>(source.height()) / size.y);
}

std::unique_ptr<alder::Texture2D> Rotate(const alder::Texture2D* texture, float eulerAngles) {
  const alder::Texture2D& source = Alive(texture);
  const float a = eulerAngles / 57.295776f;
  const float cosA = std::cos(a);
  const float sinA = std::sin(a);
  const int w = source.width();
  const int h = source.height();
  const std::vector<alder::Color32> pixels = source.GetPixels32();
  std::vector<alder::Color32> rotated(pixels.size(), alder::Color32(0, 0, 0, 0));
  const int halfW = w / 2;
  const int halfH = h / 2;
  for (int i = 0; i < h; ++i) {
    const int c = i - halfH;
    for (int j = 0; j < w; ++j) {
      const int d = j - halfW;
      // Evaluated left to right in float, then truncated toward zero: a source of -0.5 is row 0.
      const float rowAt =
          cosA * static_cast<float>(c) - sinA * static_cast<float>(d) + static_cast<float>(halfH);
      const float columnAt =
          sinA * static_cast<float>(c) + cosA * static_cast<float>(d) + static_cast<float>(halfW);
      const int row = static_cast<int>(rowAt);
      const int column = static_cast<int>(columnAt);
      if (row >= 0 && row < h && column >= 0 && column < w)
        rotated[static_cast<std::size_t>(i) * w + j] =
            pixels[static_cast<std::size_t>(row) * w + column];
    }
  }
  auto target = std::make_unique<alder::Texture2D>(w, h);
  target->SetPixels32(rotated);
  target->Apply();
  return target;
}

std::unique_ptr<alder::Texture2D> DecodeTexture(std::span<const std::uint8_t> bytes, int width,
                                                int height) {
  auto texture = std::make_unique<alder::Texture2D>(width, height);
  // A texture left at its blank pixels would pass for a decoded image.
  if (!texture->LoadImage(bytes)) return nullptr;
  return texture;
}

std::unique_ptr<alder::Sprite> WholeTextureSprite(alder::Texture2D* texture) {
  alder::Texture2D& source = Alive(texture);
  return alder::Sprite::Create(
      &source,
      alder::Rect(0, 0, static_cast<float>(source.width()), static_cast<float>(source.height())),
      alder::Vector2(0, 0));
}

}  // namespace CorvidFramework::Util::Internal
