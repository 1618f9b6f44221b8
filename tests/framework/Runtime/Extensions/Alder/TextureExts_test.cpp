// Texture and sprite extensions: copies, a sprite's block as a texture, a texture over the same
// pixels in every storage format, sprites over whole textures, and null receivers.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/color32.hpp"
#include "engine/core/object/ref.hpp"
#include "framework/Runtime/Extensions/Alder/SpriteExts.hpp"
#include "framework/Runtime/Extensions/Alder/TextureExts.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using alder::Color32;
using alder::Texture2D;
using alder::TextureFormat;

// Runs the texture and sprite extensions on small generated pictures and compares the results with
// their sources. Picture supplies the input, with colors that depend on the position so that a
// shifted or swapped pixel shows. The tests tell apart results that own their pixels, results that
// share the source's storage, and sprites that only refer to a texture. Resampled and rotated
// pictures are held against the utility's output.
class TextureExtsTest : public alder::test::EngineTest {};

// Red grows by 50 per column, green by 60 per row, and blue falls by 30 per column, so pixel (2,
// 1) is (100, 60, 140, 255). The casts keep the low eight bits: from column 6 on, red wraps, as
// 300 becomes 44. That does no harm in the 40-pixel-wide picture, whose colors are not read.
std::unique_ptr<Texture2D> Picture(int width, int height,
                                   TextureFormat format = TextureFormat::RGBA32) {
  auto texture = std::make_unique<Texture2D>(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      texture->SetPixel(
          x, y,
          Color32(static_cast<std::uint8_t>(50 * x), static_cast<std::uint8_t>(60 * y),
                  static_cast<std::uint8_t>(200 - 30 * x), 255));
  texture->Apply();
  return texture;
}

TEST_F(TextureExtsTest, CloneCopiesEveryPixelIntoANewRgbaTexture) {
  for (TextureFormat format :
       {TextureFormat::RGBA32, TextureFormat::RGB24, TextureFormat::RGB565}) {
    const auto source = Picture(4, 3, format);
    const auto copy = TextureExts::Clone(source.get());
    EXPECT_EQ(copy->format(), TextureFormat::RGBA32);
    // The comparison is with the pixels read back from the source, not with Picture's formula,
    // because a format such as RGB565 has already rounded the colors.
    EXPECT_EQ(copy->GetPixels32(), source->GetPixels32());
    copy->SetPixel(0, 0, Color32(1, 2, 3, 4));
    EXPECT_NE(source->GetPixel(0, 0), copy->GetPixel(0, 0));  // nothing shared
    EXPECT_GT(copy->revision(), 1u);                          // applied
  }
}

TEST_F(TextureExtsTest, ConvertToSpriteCutsTheSpritesBlockOut) {
  const auto sheet = Picture(6, 4);
  // The fractions tell truncation from rounding: rounding 2.7 would start the block at column 3,
  // not 2. Pixel (0, 0) of the cut must therefore equal (2, 1) of the sheet.
  const auto sprite = alder::Sprite::Create(sheet.get(), {2.7f, 1.2f, 3.2f, 2.5f}, {0.5f, 0.5f});
  const auto cut = TextureExts::ConvertToSprite(sprite.get());
  // Position and size both truncated: the block (2, 1, 3, 2).
  ASSERT_EQ(cut->width(), 3);
  ASSERT_EQ(cut->height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(Color32(cut->GetPixel(x, y)), Color32(sheet->GetPixel(2 + x, 1 + y)))
          << x << "," << y;
}

TEST_F(TextureExtsTest, ToTexture2DReadsTheSamePixelsInTheSourcesFormat) {
  for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24, TextureFormat::RGB565,
                               TextureFormat::Alpha8}) {
    // Adds the format's number to any failure message from this pass of the loop.
    SCOPED_TRACE(static_cast<int>(format));
    const auto source = Picture(3, 2, format);
    const auto wrapper = TextureExts::ToTexture2D(source.get());
    EXPECT_EQ(wrapper->width(), 3);
    EXPECT_EQ(wrapper->height(), 2);
    EXPECT_EQ(wrapper->format(), format);
    EXPECT_EQ(wrapper->GetPixels32(), source->GetPixels32());
    EXPECT_EQ(wrapper->storage(), source->storage());  // no copy: one storage, one GPU texture
    // A write through the wrapper must be visible in the source. Both are read back, and neither
    // is compared with white, since a format need not keep all channels.
    wrapper->SetPixel(2, 1, Color32(255, 255, 255, 255));
    EXPECT_EQ(Color32(source->GetPixel(2, 1)), Color32(wrapper->GetPixel(2, 1)));
  }
}

TEST_F(TextureExtsTest, ASpriteOverTheWholeTextureHasItsPivotAtTheLowerLeft) {
  // The texture is declared before the sprite that points to it, so it is destroyed after it.
  const auto texture = Picture(40, 20);
  const auto sprite = SpriteExts::ConvertToSprite(texture.get());
  EXPECT_EQ(sprite->texture(), texture.get());
  EXPECT_EQ(sprite->rect().x, 0);
  EXPECT_EQ(sprite->rect().y, 0);
  EXPECT_EQ(sprite->rect().width, 40);
  EXPECT_EQ(sprite->rect().height, 20);
  EXPECT_EQ(sprite->normalizedPivot(), alder::Vector2(0, 0));
  EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
}

TEST_F(TextureExtsTest, ResamplingAndRotationAreUtilAldersOwn) {
  // Unequal sides let a mix-up of width and height show in the results.
  const auto source = Picture(5, 3);
  EXPECT_EQ(TextureExts::ScaleTextureBilinear(source.get(), 0.7f)->GetPixels32(),
            Util::Alder::ScaleTextureBilinear(source.get(), 0.7f)->GetPixels32());
  EXPECT_EQ(TextureExts::SizeTextureBilinear(source.get(), {7, 2})->GetPixels32(),
            Util::Alder::SizeTextureBilinear(source.get(), {7, 2})->GetPixels32());
  EXPECT_EQ(TextureExts::RotateTexture(source.get(), 33)->GetPixels32(),
            Util::Alder::RotateTexture(source.get(), 33)->GetPixels32());
}

TEST_F(TextureExtsTest, NullAndDestroyedReceiversThrowNullReference) {
  // A default-made Ref refers to nothing, so it stands for the null receiver.
  alder::Ref<Texture2D> none;
  alder::Ref<alder::Sprite> noSprite;
  EXPECT_THROW(TextureExts::Clone(none), alder::NullReferenceException);
  EXPECT_THROW(TextureExts::ConvertToSprite(noSprite), alder::NullReferenceException);
  EXPECT_THROW(TextureExts::ScaleTextureBilinear(none, 1), alder::NullReferenceException);
  EXPECT_THROW(TextureExts::SizeTextureBilinear(none, {1, 1}), alder::NullReferenceException);
  EXPECT_THROW(TextureExts::RotateTexture(none, 0), alder::NullReferenceException);
  EXPECT_THROW(TextureExts::ToTexture2D(nullptr), alder::NullReferenceException);
  EXPECT_THROW(SpriteExts::ConvertToSprite(none), alder::NullReferenceException);

  auto texture = Picture(2, 2);
  // The Ref is taken while the texture is alive, and reset then destroys the texture through its
  // owner. The Ref must report this as null instead of reaching freed memory.
  alder::Ref<Texture2D> gone = texture.get();
  texture.reset();
  EXPECT_THROW(TextureExts::Clone(gone), alder::NullReferenceException);
}

}  // namespace
}  // namespace CorvidFramework::test
