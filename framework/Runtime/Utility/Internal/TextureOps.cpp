#include "framework/Runtime/Utility/Internal/TextureOps.hpp"

#include <algorithm>
#include <array>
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

// Color32's conversion of a channel (round(clamp01(c) x 255), halves to even, NaN to 0) without
// a call per channel: adding and taking away 2^23 rounds a float below 2^23 to a whole number as
// the FPU rounds, to nearest with ties to even. Checked equal for every float in [0, 1].
std::uint8_t ChannelByte(float channel) {
  if (!(channel > 0.0f)) return 0;
  if (!(channel < 1.0f)) return 255;
  const float scaled = channel * 255.0f;
  return static_cast<std::uint8_t>((scaled + 8388608.0f) - 8388608.0f);
}

// Where a destination column samples: x = ratio x column, its two neighbours (the second
// stopping at the last column, so positions past the edge repeat it) and the fraction.
struct Sample {
  int first;
  int second;
  float fraction;
};

Sample SampleAt(int index, float ratio, int last) {
  const float at = static_cast<float>(index) * ratio;
  const int first = std::min(alder::Mathf::FloorToInt(at), last);
  return {first, std::min(first + 1, last), at - static_cast<float>(first)};
}

// The bytes of an RGBA32 texture as the texture's own reads give them (byte / 255).
const std::array<float, 256>& ByteChannels() {
  static const std::array<float, 256> channels = [] {
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<float>(i) / 255.0f;
    return table;
  }();
  return channels;
}

// Every destination pixel from its four source neighbours, row by row from the bottom. `read`
// gives a source pixel as the texture's GetPixel does; the results, converted to bytes as
// SetPixel would, go into the texture in one block.
template <class Read>
void Resample(Read read, int lastX, int lastY, float ratioX, float ratioY,
              alder::Texture2D& target) {
  const int width = target.width();
  const int height = target.height();
  std::vector<Sample> columns(static_cast<std::size_t>(width));
  for (int j = 0; j < width; ++j) columns[j] = SampleAt(j, ratioX, lastX);
  std::vector<alder::Color32> pixels(static_cast<std::size_t>(width) * height);
  alder::Color32* out = pixels.data();
  for (int i = 0; i < height; ++i) {
    const Sample row = SampleAt(i, ratioY, lastY);
    const float fy = row.fraction;
    for (const Sample& column : columns) {
      const float fx = column.fraction;
      const alder::Color p00 = read(column.first, row.first);
      const alder::Color p10 = read(column.second, row.first);
      const alder::Color p01 = read(column.first, row.second);
      const alder::Color p11 = read(column.second, row.second);
      const float w00 = (1 - fy) * (1 - fx);
      const float w10 = (1 - fy) * fx;
      const float w01 = fy * (1 - fx);
      const float w11 = fy * fx;
      *out++ = alder::Color32(
          ChannelByte(Clamp01(w00 * p00.r + w10 * p10.r + w01 * p01.r + w11 * p11.r)),
          ChannelByte(Clamp01(w00 * p00.g + w10 * p10.g + w01 * p01.g + w11 * p11.g)),
          ChannelByte(Clamp01(w00 * p00.b + w10 * p10.b + w01 * p01.b + w11 * p11.b)),
          ChannelByte(Clamp01(w00 * p00.a + w10 * p10.a + w01 * p01.a + w11 * p11.a)));
    }
  }
  target.SetPixels32(pixels);
}

std::unique_ptr<alder::Texture2D> Bilinear(const alder::Texture2D& source, int width, int height,
                                           float ratioX, float ratioY) {
  auto target = std::make_unique<alder::Texture2D>(width, height);
  const int lastX = source.width() - 1;
  const int lastY = source.height() - 1;
  if (source.format() == alder::TextureFormat::RGBA32) {
    // The common format read straight from its bytes: a call per channel read would cost
    // several times the arithmetic.
    const std::uint8_t* bytes = source.pixels().data();
    const std::size_t stride = static_cast<std::size_t>(source.width());
    const std::array<float, 256>& channel = ByteChannels();
    Resample(
        [&](int x, int y) {
          const std::uint8_t* p = bytes + (static_cast<std::size_t>(y) * stride + x) * 4;
          return alder::Color(channel[p[0]], channel[p[1]], channel[p[2]], channel[p[3]]);
        },
        lastX, lastY, ratioX, ratioY, *target);
  } else {
    Resample([&](int x, int y) { return source.GetPixel(x, y); }, lastX, lastY, ratioX, ratioY,
             *target);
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
