// Texture2D pixels: formats, the lower-left origin, blocks and their bounds, decoding, sharing.
#include "engine/assets/texture2d.hpp"

#include <zlib.h>

#include <gtest/gtest.h>

#include "engine/assets/sprite.hpp"
#include "engine/core/base/exceptions.hpp"
#include "tests/support/assets/asset_test_support.hpp"

namespace {

using alder::ArgumentException;
using alder::Color;
using alder::Color32;
using alder::Rect;
using alder::Texture2D;
using alder::TextureFormat;
using assettest::Bytes;

// A 3x2 PNG written top row first, as PNG files are: top row red, bottom row blue, and the
// bottom row's last pixel green.
Bytes TopRedBottomBluePng() {
  // Each row is 3 pixels of 4 bytes with no padding, 12 bytes, so the row stride of 0 passed to
  // libpng below, which stands for the smallest stride, fits this array.
  const std::uint8_t rows[2][3][4] = {{{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}},
                                      {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}}};
  // The braces zero the struct, which libpng's simplified API needs before the version is set: its
  // internal pointer must start as null.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng just reports in size how many bytes the file needs. The second call
  // then writes into a buffer of that size.
  png_image_write_to_memory(&image, nullptr, &size, 0, rows, 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, rows, 0, nullptr);
  // The second call stores the count it really wrote in size, so the vector is cut to the file
  // itself.
  out.resize(size);
  return out;
}

// A valid 1x1 PNG whose header claims width x height (the CRC fixed), so only the size check
// stands between the header and an allocation of that many pixels.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes png = assettest::MakePng(1, 1);
  auto put = [&](std::size_t at, std::uint32_t v) {
    // PNG integers are big-endian: 16385 is 0x4001 and goes in as 00 00 40 01.
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  put(16, width);  // 8 signature bytes, 4 length, 4 "IHDR"
  put(20, height);
  // The checksum covers the chunk type and its 13 data bytes, 17 from offset 12, and sits right
  // behind them at 29. It has to come after both size writes, or the header would fail on its
  // checksum before its size is looked at.
  put(29, static_cast<std::uint32_t>(crc32(0, &png[12], 17)));
  return png;
}

TEST(Texture2DTest, FormatsRoundTripWithTheirQuantisation) {
  struct Case {
    TextureFormat format;
    int bytesPerPixel;
    Color written;
    Color read;
  };
  // In 8 bits 0.5 becomes 127.5, stored as 128, 0.25 becomes 63.75, stored as 64, and 0.4 is
  // exactly 102. A format without alpha reads back alpha 1, and Alpha8 reads back white with the
  // stored alpha.
  const Color in(0.5f, 0.25f, 1.0f, 0.4f);
  // RGB565 keeps round(c * 31) / 31 for red and blue and round(c * 63) / 63 for green;
  // 0.5 * 31 = 15.5 rounds to the even 16.
  const Case cases[] = {
      {TextureFormat::RGBA32, 4, in, {128 / 255.0f, 64 / 255.0f, 1.0f, 102 / 255.0f}},
      {TextureFormat::RGB24, 3, in, {128 / 255.0f, 64 / 255.0f, 1.0f, 1.0f}},
      {TextureFormat::Alpha8, 1, in, {1.0f, 1.0f, 1.0f, 102 / 255.0f}},
      {TextureFormat::RGB565, 2, in, {16 / 31.0f, 16 / 63.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    Texture2D texture(4, 2, c.format);
    EXPECT_EQ(texture.format(), c.format);
    // Rows are packed without padding: 4x2 pixels take 32 bytes in RGBA32, 24 in RGB24, 16 in
    // RGB565 and 8 in Alpha8.
    EXPECT_EQ(texture.pixels().size(), 4u * 2 * c.bytesPerPixel);
    texture.SetPixel(3, 1, c.written);
    const Color read = texture.GetPixel(3, 1);
    EXPECT_NEAR(read.r, c.read.r, 1e-6f);
    EXPECT_NEAR(read.g, c.read.g, 1e-6f);
    EXPECT_NEAR(read.b, c.read.b, 1e-6f);
    EXPECT_NEAR(read.a, c.read.a, 1e-6f);
    // Pixel (3, 1) of a texture 4 wide is entry 1 * 4 + 3 = 7, the last one.
    EXPECT_EQ(texture.GetPixels32()[7], Color32(c.read)) << "the 32-bit view of the same pixel";
    // A second write of what was read changes nothing: the quantisation is stable.
    texture.SetPixel(3, 1, read);
    EXPECT_EQ(texture.GetPixel(3, 1), read);
    // RGBA32 has to start fully clear. For the other formats the test fixes no starting colour and
    // compares two unwritten pixels instead.
    EXPECT_EQ(texture.GetPixel(0, 0),
              texture.format() == TextureFormat::RGBA32 ? Color::clear() : texture.GetPixel(1, 0))
        << "untouched pixels stay as they started";
  }
}

TEST(Texture2DTest, Rgb565StoresOneLittleEndianWordPerPixel) {
  Texture2D texture(1, 1, TextureFormat::RGB565);
  // Red fills the top five bits (0xF800) and blue the low five (0x001F), so the word is 0xF81F and
  // its low byte 0x1F comes first.
  texture.SetPixel(0, 0, Color(1.0f, 0.0f, 1.0f));
  EXPECT_EQ(texture.pixels(), (Bytes{0x1F, 0xF8}));  // red 11111 in the top bits, blue 11111
}

TEST(Texture2DTest, PixelZeroZeroIsTheLowerLeftOfTheDecodedImage) {
  Texture2D texture;
  ASSERT_TRUE(texture.LoadImage(TopRedBottomBluePng()));
  ASSERT_EQ(texture.width(), 3);
  ASSERT_EQ(texture.height(), 2);
  EXPECT_EQ(texture.GetPixel(0, 0), Color::blue()) << "the file's bottom row";
  EXPECT_EQ(texture.GetPixel(2, 0), Color::green());
  EXPECT_EQ(texture.GetPixel(1, 1), Color::red()) << "the file's top row";
  // Entry y * 3 + x holds pixel (x, y), so entry 2 ends the bottom row and entry 3 starts the top
  // one.
  const std::vector<Color32> all = texture.GetPixels32();
  EXPECT_EQ(all[2], Color32(0, 255, 0, 255)) << "row by row from the bottom";
  EXPECT_EQ(all[3], Color32(255, 0, 0, 255));
}

TEST(Texture2DTest, BlocksReadAndWriteInsideTheTexture) {
  Texture2D texture(4, 3);
  const std::vector<Color32> block = {
      {1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}, {4, 0, 0, 255}};
  // The block covers x 2 to 3 and y 1 to 2, right up to the upper-right corner, and its four reds
  // differ so that a swapped row or column would show.
  texture.SetPixels32(2, 1, 2, 2, block);
  EXPECT_EQ(Color32(texture.GetPixel(2, 1)), block[0]);
  EXPECT_EQ(Color32(texture.GetPixel(3, 1)), block[1]);
  EXPECT_EQ(Color32(texture.GetPixel(2, 2)), block[2]) << "the block's second row is higher";
  const std::vector<Color> back = texture.GetPixels(2, 1, 2, 2);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(Color32(back[3]), block[3]);
  texture.SetPixels(0, 0, 1, 1, std::vector<Color>{Color::white()});
  EXPECT_EQ(texture.GetPixels()[0], Color::white());
  // Single pixels outside clamp on reads and are dropped on writes.
  EXPECT_EQ(Color32(texture.GetPixel(9, 2)), block[3]);
  // This clamps to (0, 0), which was made white just above.
  EXPECT_EQ(texture.GetPixel(-5, -5), Color::white());
  texture.SetPixel(4, 0, Color::red());
  texture.SetPixel(-1, 0, Color::red());
  // Had the write at x 4 been clamped as reads are, it would have coloured this pixel.
  EXPECT_EQ(texture.GetPixel(3, 0), Color::clear());
}

TEST(Texture2DTest, SizesAndBlocksThatDoNotFitThrow) {
  const int sizes[][2] = {
      {0, 1}, {1, 0}, {-1, 4}, {Texture2D::kMaxSize + 1, 1}, {1, Texture2D::kMaxSize + 1}};
  for (const auto& s : sizes)
    EXPECT_THROW(Texture2D(s[0], s[1]), ArgumentException) << s[0] << "x" << s[1];
  // The format is checked as well as the size: this number is refused even for a 1x1 texture.
  EXPECT_THROW(Texture2D(1, 1, static_cast<TextureFormat>(2)), ArgumentException);
  // The largest side is itself allowed. Alpha8 keeps that texture at one byte per pixel.
  EXPECT_NO_THROW(Texture2D(Texture2D::kMaxSize, 1, TextureFormat::Alpha8));

  Texture2D texture(4, 3);
  // The blocks start left of or below the texture, are too wide or too tall, start on the far
  // edge, or stick out by one. For the width 2147483647 at x 1 the sum x + width overflows an int,
  // so a bounds check that adds them could let it pass.
  const int blocks[][4] = {{-1, 0, 1, 1}, {0, -1, 1, 1}, {0, 0, 5, 1},          {0, 0, 1, 4},
                           {4, 0, 1, 1},  {3, 2, 2, 1},  {1, 1, 2147483647, 1}, {0, 0, -1, 1}};
  for (const auto& b : blocks) {
    SCOPED_TRACE(testing::Message() << b[0] << "," << b[1] << "," << b[2] << "," << b[3]);
    EXPECT_THROW(texture.GetPixels(b[0], b[1], b[2], b[3]), ArgumentException);
    // One colour is the right count for the 1x1 blocks, so there the position alone is the reason
    // to throw.
    const std::vector<Color32> one(1);
    EXPECT_THROW(texture.SetPixels32(b[0], b[1], b[2], b[3], one), ArgumentException);
  }
  // The whole 4x3 texture takes 12 colours, so 11 is one short, as 3 is for the 2x2 block below.
  EXPECT_THROW(texture.SetPixels(std::vector<Color>(11)), ArgumentException);
  EXPECT_THROW(texture.SetPixels32(0, 0, 2, 2, std::vector<Color32>(3)), ArgumentException);
  // The table above already has this block throwing; here its message is compared, with the block
  // and the texture size in it.
  try {
    texture.GetPixels(3, 2, 2, 1);
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "The block (3, 2, 2, 1) does not fit in the 4x3 texture.");
  }
  EXPECT_THROW(texture.ReadPixels(Rect(0, 0, 5, 1), 0, 0), ArgumentException)
      << "the destination is checked before the target is read";
  EXPECT_THROW(texture.ReadPixels(Rect(0, 0, 1, 1), 0, 0), alder::InvalidOperationException)
      << "no render device to read from";
}

TEST(Texture2DTest, LoadImageRefusesUndecodableBytesAndKeepsTheTexture) {
  Texture2D texture(2, 2, TextureFormat::RGB24);
  texture.SetPixel(1, 1, Color::red());
  texture.Apply();
  // Taken after Apply, so a failed load that applied anything would show as a higher number.
  const std::uint64_t revision = texture.revision();
  const Bytes before = texture.pixels();
  Bytes truncated = TopRedBottomBluePng();
  // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the last 8 bytes of the
  // image data chunk before it.
  truncated.resize(truncated.size() - 20);
  for (const Bytes& bad : {assettest::ToBytes("not a png"), truncated, Bytes{}}) {
    EXPECT_FALSE(texture.LoadImage(bad));
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.format(), TextureFormat::RGB24);
    EXPECT_EQ(texture.pixels(), before);
    EXPECT_EQ(texture.revision(), revision);
  }
  ASSERT_TRUE(texture.LoadImage(TopRedBottomBluePng()));
  EXPECT_EQ(texture.format(), TextureFormat::RGB24) << "an RGB24 texture stays RGB24";
  EXPECT_EQ(texture.width(), 3);
  EXPECT_GT(texture.revision(), revision) << "loading applies";
}

TEST(Texture2DTest, DecoderChecksTheClaimedSizeBeforeAllocating) {
  struct Case {
    std::uint32_t width, height;
    const char* message;
  };
  // The first case breaks the limit on a side with few pixels. The second keeps both sides within
  // it, but its 268435456 pixels are four times the total allowed.
  const Case cases[] = {
      {16385, 1, "PNG: image size 16385x1 outside 1..16384"},
      {16384, 16384, "PNG: image size 16384x16384 above 67108864 pixels"},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    try {
      Texture2D::DecodePng(PngClaiming(c.width, c.height), w, h);
      ADD_FAILURE() << "decoded " << c.message;
    } catch (const alder::FormatException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // A claimed size within the caps whose data runs short fails as a whole.
  int w = 0, h = 0;
  EXPECT_THROW(Texture2D::DecodePng(PngClaiming(64, 64), w, h), alder::FormatException);
}

TEST(Texture2DTest, ApplyRaisesTheRevisionTheRendererUploadsBy) {
  Texture2D texture(2, 2);
  // The starting number is read, not assumed, so the test depends just on the step of one that
  // Apply makes.
  const std::uint64_t start = texture.revision();
  texture.SetPixel(0, 0, Color::red());
  EXPECT_EQ(texture.revision(), start) << "writes alone are not uploaded";
  texture.Apply();
  EXPECT_EQ(texture.revision(), start + 1);
}

TEST(Texture2DTest, SharingKeepsTheSourceFormatPixelsAndGpuSlot) {
  for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB565}) {
    Texture2D source(3, 2, format);
    // Red and blue have channels of 0 or 1 alone, which RGB565 also stores exactly, so the colours
    // can be compared for equality in both formats.
    source.SetPixel(2, 1, Color::red());
    const auto shared = Texture2D::SharingWith(source);
    EXPECT_EQ(shared->format(), format) << "not a fixed RGB24 view";
    EXPECT_EQ(shared->width(), 3);
    EXPECT_EQ(shared->GetPixel(2, 1), Color::red());
    EXPECT_EQ(shared->storage(), source.storage()) << "one pixel store, one GPU slot";
    // A write and an Apply through the sharing texture must show in the source, its revision
    // included.
    shared->SetPixel(0, 0, Color::blue());
    shared->Apply();
    EXPECT_EQ(source.GetPixel(0, 0), Color::blue());
    EXPECT_EQ(source.revision(), shared->revision());
  }
  EXPECT_THROW(Texture2D::SharingWith(Texture2D()), ArgumentException);
  const Texture2D original(2, 2);
  const Texture2D copy(original);
  EXPECT_NE(copy.storage(), original.storage()) << "a copy owns its pixels";
}

TEST(SpriteTest, CreateGivesRectsAndBoundsAroundThePivot) {
  Texture2D texture(64, 32);
  struct Case {
    Rect rect;
    alder::Vector2 pivot;
    float ppu;
    alder::Vector3 center, size;
  };
  // The size is the rect over the pixels per unit, 64 / 100 = 0.64, and the centre is (0.5 -
  // pivot) times the size: pivot 0 with width 2 gives 1, pivot 1 gives -1. The rect's position in
  // the texture does not move the bounds.
  const Case cases[] = {
      {{0, 0, 64, 32}, {0.5f, 0.5f}, 100, {0, 0, 0}, {0.64f, 0.32f, 0}},
      {{16, 8, 32, 16}, {0, 0}, 16, {1, 0.5f, 0}, {2, 1, 0}},
      {{16, 8, 32, 16}, {1, 1}, 16, {-1, -0.5f, 0}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    const auto sprite = alder::Sprite::Create(&texture, c.rect, c.pivot, c.ppu);
    EXPECT_EQ(sprite->texture(), &texture);
    EXPECT_EQ(sprite->rect(), c.rect);
    EXPECT_EQ(sprite->textureRect(), c.rect);
    EXPECT_EQ(sprite->bounds().center, c.center);
    EXPECT_EQ(sprite->bounds().size(), c.size);
  }
  // Without a fourth argument a sprite has 100 pixels per unit.
  EXPECT_EQ(alder::Sprite::Create(&texture, Rect(0, 0, 8, 8), {0.5f, 0.5f})->pixelsPerUnit(), 100);
  // The rect ends at x 60 + 8 = 68, past the texture's width of 64.
  EXPECT_THROW(alder::Sprite::Create(&texture, Rect(60, 0, 8, 8), {0, 0}), ArgumentException);
  EXPECT_THROW(alder::Sprite::Create(nullptr, Rect(0, 0, 8, 8), {0, 0}), ArgumentException);
}

}  // namespace
