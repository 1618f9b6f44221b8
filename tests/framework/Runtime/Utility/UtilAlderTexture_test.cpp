// Util::Alder's textures: bilinear resizing (sizes rounded up, corners, exact copies, repeated
// edges), rotation about the integer centre, and decoding that reports undecodable bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/texture2d.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/color32.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using alder::Color32;
using alder::Texture2D;
using Util::Alder;

class UtilAlderTextureTest : public alder::test::EngineTest {};

// A picture whose every pixel differs: (40x, 40y, 10x + 2y, 255 - 2x).
std::unique_ptr<Texture2D> Picture(int width, int height,
                                   alder::TextureFormat format = alder::TextureFormat::RGBA32) {
  auto texture = std::make_unique<Texture2D>(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      texture->SetPixel(
          x, y,
          Color32(static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(40 * y),
                  static_cast<std::uint8_t>(10 * x + 2 * y),
                  static_cast<std::uint8_t>(255 - 2 * x)));
  texture->Apply();
  return texture;
}

Color32 At(const Texture2D& texture, int x, int y) { return texture.GetPixel(x, y); }

TEST_F(UtilAlderTextureTest, ScaleSizesRoundUpAndSampleTheSourceGrid) {
  struct Case {
    int width, height;
    float factor;
    int scaledWidth, scaledHeight;
  };
  const Case cases[] = {
      {3, 3, 0.5f, 2, 2}, {3, 3, 1.0f, 3, 3},  {3, 3, 2.0f, 6, 6},
      {5, 2, 0.3f, 2, 1}, {4, 4, 0.25f, 1, 1}, {1, 1, 3.0f, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " by " << c.factor);
    const auto source = Picture(c.width, c.height);
    const auto scaled = Alder::ScaleTextureBilinear(source.get(), c.factor);
    EXPECT_EQ(scaled->width(), c.scaledWidth);
    EXPECT_EQ(scaled->height(), c.scaledHeight);
    EXPECT_EQ(scaled->format(), alder::TextureFormat::RGBA32);
    EXPECT_EQ(At(*scaled, 0, 0), At(*source, 0, 0));
  }

  // Half of 3x3 samples every second pixel: the source's four corners.
  const auto source = Picture(3, 3);
  const auto half = Alder::ScaleTextureBilinear(source.get(), 0.5f);
  EXPECT_EQ(At(*half, 0, 0), At(*source, 0, 0));
  EXPECT_EQ(At(*half, 1, 0), At(*source, 2, 0));
  EXPECT_EQ(At(*half, 0, 1), At(*source, 0, 2));
  EXPECT_EQ(At(*half, 1, 1), At(*source, 2, 2));

  // Factor 1 reproduces the texture exactly, and the source is left as it was.
  const auto same = Alder::ScaleTextureBilinear(source.get(), 1.0f);
  EXPECT_EQ(same->GetPixels32(), source->GetPixels32());
  EXPECT_EQ(source->GetPixels32(), Picture(3, 3)->GetPixels32());
}

TEST_F(UtilAlderTextureTest, DoublingBlendsNeighboursAndRepeatsTheLastColumnAndRow) {
  const auto source = Picture(3, 3);
  const auto doubled = Alder::ScaleTextureBilinear(source.get(), 2.0f);
  ASSERT_EQ(doubled->width(), 6);
  // Even positions fall on source pixels, odd ones halfway between two.
  EXPECT_EQ(At(*doubled, 2, 4), At(*source, 1, 2));
  EXPECT_EQ(At(*doubled, 1, 0), Color32(20, 0, 5, 254));   // halfway between columns 0 and 1
  EXPECT_EQ(At(*doubled, 1, 1), Color32(20, 20, 6, 254));  // the mean of four neighbours
  // Column 5 (source x 2.5) and row 5 (source y 2.5) have no neighbour past the edge.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(At(*doubled, 5, i), At(*doubled, 4, i)) << i;
    EXPECT_EQ(At(*doubled, i, 5), At(*doubled, i, 4)) << i;
  }
  EXPECT_EQ(At(*doubled, 5, 5), At(*source, 2, 2));
}

TEST_F(UtilAlderTextureTest, SizeUsesItsOwnRatioPerAxis) {
  const auto source = Picture(4, 2);
  const auto sized = Alder::SizeTextureBilinear(source.get(), {2.0f, 3.5f});
  ASSERT_EQ(sized->width(), 2);
  ASSERT_EQ(sized->height(), 4);                   // ceil(3.5)
  EXPECT_EQ(At(*sized, 1, 0), At(*source, 2, 0));  // x ratio 4 / 2
  // y ratio 2 / 3.5: row 2 samples y 1.142857, clamped to the last row for both neighbours.
  EXPECT_EQ(At(*sized, 0, 2), At(*source, 0, 1));
  // Same as ScaleTextureBilinear where the ratios agree.
  EXPECT_EQ(Alder::SizeTextureBilinear(source.get(), {8, 4})->GetPixels32(),
            Alder::ScaleTextureBilinear(source.get(), 2.0f)->GetPixels32());
}

TEST_F(UtilAlderTextureTest, ResamplingReadsAnyFormatAndRefusesImpossibleSizes) {
  const auto rgb565 = Picture(2, 2, alder::TextureFormat::RGB565);
  const auto copy = Alder::ScaleTextureBilinear(rgb565.get(), 1.0f);
  EXPECT_EQ(copy->format(), alder::TextureFormat::RGBA32);
  EXPECT_EQ(copy->GetPixels32(), rgb565->GetPixels32());

  const auto source = Picture(3, 3);
  for (float factor : {0.0f, -1.0f, 10000.0f}) {
    EXPECT_THROW(Alder::ScaleTextureBilinear(source.get(), factor), alder::ArgumentException)
        << factor;
  }
  EXPECT_THROW(Alder::SizeTextureBilinear(source.get(), {0, 4}), alder::ArgumentException);
  EXPECT_THROW(Alder::ScaleTextureBilinear(nullptr, 1), alder::NullReferenceException);
  EXPECT_THROW(Alder::SizeTextureBilinear(nullptr, {1, 1}), alder::NullReferenceException);
  EXPECT_THROW(Alder::RotateTexture(nullptr, 0), alder::NullReferenceException);
}

TEST_F(UtilAlderTextureTest, RotationByZeroIsACopy) {
  for (const auto& source : {Picture(3, 5), Picture(4, 4), Picture(1, 1)}) {
    const auto turned = Alder::RotateTexture(source.get(), 0.0f);
    EXPECT_EQ(turned->width(), source->width());
    EXPECT_EQ(turned->height(), source->height());
    EXPECT_EQ(turned->GetPixels32(), source->GetPixels32());
  }
}

TEST_F(UtilAlderTextureTest, RotationBy90TurnsCounterClockwiseAndClearsWhatFallsOutside) {
  // 3 wide, 5 high, centre (1, 2): the turned picture is 5 wide over 3 columns, so the top and
  // bottom rows (all four corners among them) have no source.
  const auto source = Picture(3, 5);
  const auto turned = Alder::RotateTexture(source.get(), 90.0f);
  ASSERT_EQ(turned->width(), 3);
  ASSERT_EQ(turned->height(), 5);
  const Color32 clear(0, 0, 0, 0);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(At(*turned, x, 0), clear) << x;
    EXPECT_EQ(At(*turned, x, 4), clear) << x;
  }
  // The centre stays; the pixel right of and above it moves to the left of and above it.
  EXPECT_EQ(At(*turned, 1, 2), At(*source, 1, 2));
  EXPECT_EQ(At(*turned, 0, 3), At(*source, 2, 3));
  EXPECT_EQ(At(*turned, 0, 1), At(*source, 0, 3));
  EXPECT_EQ(At(*turned, 2, 3), At(*source, 2, 1));
}

// A 2x2 PNG: top row red, green; bottom row blue, white at alpha 128.
const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST_F(UtilAlderTextureTest, BytesToTexture2DDecodesOrGivesNothing) {
  const auto texture = Alder::BytesToTexture2D(kPng, 16, 16);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 2);  // the image's size wins over the one asked for
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->format(), alder::TextureFormat::RGBA32);
  EXPECT_EQ(At(*texture, 0, 1), Color32(255, 0, 0, 255));  // the file's top row is the upper one
  EXPECT_EQ(At(*texture, 1, 0), Color32(255, 255, 255, 128));

  // Bytes that do not decode give no texture rather than a blank one that looks like an image.
  std::vector<std::uint8_t> cut(kPng.begin(), kPng.begin() + 40);
  const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n',
                                          ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_EQ(Alder::BytesToTexture2D(cut, 2, 2), nullptr);
  EXPECT_EQ(Alder::BytesToTexture2D(text, 2, 2), nullptr);
  EXPECT_EQ(Alder::BytesToTexture2D({}, 2, 2), nullptr);
  EXPECT_THROW(Alder::BytesToTexture2D(kPng, 0, 2), alder::ArgumentException);
}

}  // namespace
}  // namespace CorvidFramework::test
