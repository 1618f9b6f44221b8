// JPEG decoding into Texture2D: colours within JPEG's loss, the lower-left origin, cut files and
// claimed sizes refused before the pixels are allocated.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/texture2d.hpp"
#include "engine/core/base/exceptions.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/test_files.hpp"

namespace {

using alder::Color32;
using alder::Texture2D;
using alder::TextureFormat;
using Bytes = std::vector<std::uint8_t>;

// JPEG is lossy: a flat 8x8 block at quality 95 without chroma subsampling comes back within a
// few steps of its colour; 16 of 255 leaves room for another encoder's rounding.
constexpr int kTolerance = 16;

// ImageMagick writes the file, so the decoder is checked against an encoder that is not ours.
Bytes Convert(const std::string& arguments) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("alder-jpeg-" + std::to_string(::getpid()) + ".jpg");
  const std::string command = "convert " + arguments + " -quality 95 -sampling-factor 1x1 '" +
                              path.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  Bytes bytes = alder::test::ReadFileBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

// 16x16 in four 8x8 blocks, the file's top row first: red | green over blue | white.
const Bytes& FourBlocks() {
  static const Bytes jpeg = Convert(
      "-size 8x8 xc:'#ff0000' xc:'#00ff00' +append "
      "'(' -size 8x8 xc:'#0000ff' xc:'#ffffff' +append ')' -append");
  return jpeg;
}

// Sets the start-of-frame's height and width (big-endian, after the marker, its length and the
// sample precision) so only the size check stands between the header and the allocation.
Bytes Claiming(Bytes jpeg, unsigned width, unsigned height) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8), jpeg[i + 6] = height & 0xFF;
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8), jpeg[i + 8] = width & 0xFF;
      return jpeg;
    }
  ADD_FAILURE() << "no baseline start-of-frame";
  return jpeg;
}

void ExpectNear(Color32 got, Color32 want, const char* where) {
  EXPECT_NEAR(got.r, want.r, kTolerance) << where;
  EXPECT_NEAR(got.g, want.g, kTolerance) << where;
  EXPECT_NEAR(got.b, want.b, kTolerance) << where;
  EXPECT_EQ(got.a, 255) << where;
}

TEST(Texture2DJpegTest, BlocksDecodeWithTheFilesTopRowAtTheTop) {
  ASSERT_FALSE(FourBlocks().empty()) << "ImageMagick's convert wrote no JPEG";
  Texture2D texture(1, 1);
  ASSERT_TRUE(texture.LoadImage(FourBlocks()));
  ASSERT_EQ(texture.width(), 16);
  ASSERT_EQ(texture.height(), 16);
  EXPECT_EQ(texture.format(), TextureFormat::RGBA32);
  const std::vector<Color32> pixels = texture.GetPixels32();
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 16 + x]; };
  // Pixel (0, 0) is the lower-left: the file's bottom-left block, blue.
  ExpectNear(at(0, 0), {0, 0, 255, 255}, "lower left");
  ExpectNear(at(15, 0), {255, 255, 255, 255}, "lower right");
  ExpectNear(at(0, 15), {255, 0, 0, 255}, "upper left (the file's first pixel)");
  ExpectNear(at(15, 15), {0, 255, 0, 255}, "upper right");
  ExpectNear(at(4, 12), {255, 0, 0, 255}, "inside the red block");

  Texture2D rgb(2, 2, TextureFormat::RGB24);
  ASSERT_TRUE(rgb.LoadImage(FourBlocks()));
  EXPECT_EQ(rgb.format(), TextureFormat::RGB24) << "an RGB24 texture stays RGB24";
  ExpectNear(rgb.GetPixels32()[0], {0, 0, 255, 255}, "RGB24 lower left");
}

TEST(Texture2DJpegTest, CutOrDamagedFilesLeaveTheTextureAsItWas) {
  ASSERT_FALSE(FourBlocks().empty());
  Texture2D texture(2, 2, TextureFormat::RGB24);
  texture.SetPixel(1, 1, alder::Color::red());
  texture.Apply();
  const std::uint64_t revision = texture.revision();
  const Bytes before = texture.pixels();
  Bytes half = FourBlocks();
  half.resize(half.size() / 2);  // inside the scan: libjpeg alone would grey out the rest
  const Bytes headerOnly(FourBlocks().begin(), FourBlocks().begin() + 20);
  const Bytes marker = {0xFF, 0xD8, 0xFF};
  for (const Bytes& bad : {half, headerOnly, marker}) {
    EXPECT_FALSE(texture.LoadImage(bad)) << bad.size() << " bytes";
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.format(), TextureFormat::RGB24);
    EXPECT_EQ(texture.pixels(), before);
    EXPECT_EQ(texture.revision(), revision);
  }
}

TEST(Texture2DJpegTest, ClaimedSizesAreCheckedBeforeThePixelsAreAllocated) {
  const Bytes small = Convert("-size 8x8 xc:'#808080'");
  ASSERT_FALSE(small.empty());
  struct Case {
    unsigned width, height;
    const char* message;
  };
  const Case cases[] = {
      {16385, 1, "JPEG: image size 16385x1 outside 1..16384"},
      {16384, 16384, "JPEG: image size 16384x16384 above 67108864 pixels"},
  };
  for (const Case& c : cases) {
    const Bytes claiming = Claiming(small, c.width, c.height);
    int w = 0, h = 0;
    alder::test::g_largestAllocation = 0;
    try {
      Texture2D::DecodeJpeg(claiming, w, h);
      ADD_FAILURE() << "decoded " << c.message;
    } catch (const alder::FormatException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_LT(alder::test::g_largestAllocation.load(), std::size_t{1} << 16) << c.message;
  }
  // Within the caps but with 8x8 pixels of data: the scan runs short and fails as a whole.
  int w = 0, h = 0;
  EXPECT_THROW(Texture2D::DecodeJpeg(Claiming(small, 64, 64), w, h), alder::FormatException);
}

}  // namespace
