// The device: lazy uploads (after Apply, after a renderer reset, bundle textures), render
// targets and read-back, on-demand camera renders, captures, facts, and steady frames that
// allocate nothing.
#include "engine/render/render_device.hpp"

#include <gtest/gtest.h>

#include "engine/core/app/screen.hpp"
#include "engine/core/app/system_info.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/log/debug_lines.hpp"
#include "engine/render/gizmos.hpp"
#include "engine/render/render_texture.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/render/render_test_support.hpp"
#include "tests/support/test_files.hpp"

namespace {

using alder::Color32;

// Compared exactly with read-back pixels, so each must match to the byte, alpha included.
const Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kBlack{0, 0, 0, 255};

// The pixel checks below share one mapping: 10 pixels to a unit, world (0, 0) at the corner
// between columns 39 and 40 and rows 29 and 30, and rows counted from the bottom. World (-2, 0) is
// therefore column 20, row 30.
class RenderDeviceTest : public rendertest::RenderTest {};

TEST_F(RenderDeviceTest, TexturesUploadAtTheFirstDrawAfterApplyAndAfterAReset) {
  MakeCamera();
  alder::Texture2D* texture = Solid(kRed);
  Quad(texture, {0, 0, 0});
  Step();
  EXPECT_EQ(ScreenPixel(40, 30), kRed);

  // This changes only the CPU copy. The quad must stay red for a frame, which shows that drawing
  // does not pick up pending writes by itself.
  texture->SetPixels32(std::vector<Color32>(100, kBlue));
  Step();
  EXPECT_EQ(ScreenPixel(40, 30), kRed) << "pixel writes reach the GPU only through Apply";
  texture->Apply();
  Step();
  EXPECT_EQ(ScreenPixel(40, 30), kBlue);

  const std::uint64_t before = device->generation();
  // The reset drops what the old renderer held, and the generation number rises so that textures
  // can tell their upload is stale. No second Apply follows, so the blue must come from the pixels
  // kept on the CPU side.
  device->Reset();
  EXPECT_GT(device->generation(), before);
  Step();
  EXPECT_EQ(ScreenPixel(40, 30), kBlue) << "uploaded again into the new renderer";
}

TEST_F(RenderDeviceTest, DecodedTexturesDrawWithTheFilesTopRowAtTheTop) {
  MakeCamera();
  // A 1 x 2 PNG from ImageMagick, top row green, decoded as bundles decode their textures.
  const std::string png = (dir / "column.png").string();
  // An assertion rather than an expectation, since the decode below has nothing to read if the
  // command fails.
  ASSERT_EQ(rendertest::Shell(rendertest::Convert() +
                              " -size 1x2 xc:'#FF0000' -fill '#00FF00' -draw 'point 0,0' " + png)
                .status,
            0);
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba =
      alder::Texture2D::DecodePng(alder::test::ReadFileBytes(png), w, h);
  // The fixture's list takes ownership, so the raw pointer handed to the quad outlives this
  // statement.
  textures.push_back(std::make_unique<alder::Texture2D>("column", w, h, std::move(rgba)));
  auto* quad = Quad(textures.back().get(), {0, 0, 0});
  quad->transform()->set_localScale({10, 5, 1});  // 1 x 2 pixels at 10 a unit: 1 x 1 unit
  Step();
  // The quad covers rows 25 to 34. Row 33 lies in its upper half and row 27 in its lower half, so
  // an upside-down decode would swap the two colours.
  EXPECT_EQ(ScreenPixel(40, 33), kGreen);
  EXPECT_EQ(ScreenPixel(40, 27), kRed);
}

TEST_F(RenderDeviceTest, CamerasDrawIntoRenderTexturesThatReadBackAndDrawAsTextures) {
  alder::Camera* screen = MakeCamera();
  screen->set_depth(5);
  alder::RenderTexture target(16, 12);
  alder::Camera* offscreen = MakeCamera(alder::Color::blue());
  offscreen->sceneObject()->set_tag("Untagged");
  offscreen->set_targetTexture(&target);
  offscreen->set_depth(10);  // drawn first all the same: target cameras go before the screen
  // The two masks split the scene: layer 8 for the target, layer 0 for the screen. The wall stands
  // inside both views, so without the split the offscreen camera would draw a texture of the very
  // target it is filling.
  offscreen->set_cullingMask(1 << 8);
  EXPECT_EQ(offscreen->pixelWidth(), 16);
  EXPECT_EQ(offscreen->aspect(), 16.0f / 12.0f);

  auto* seenOffscreen = Quad(Solid(kRed), {0, 0, 0});
  seenOffscreen->sceneObject()->set_layer(8);
  // The screen camera shows the render texture through a Texture2D sharing it.
  const auto view = alder::Texture2D::SharingWith(target);
  EXPECT_EQ(view->format(), alder::TextureFormat::RGBA32);
  auto* wall = Quad(view.get(), {-2, 0, 0});  // 16 x 12 pixels at 10 a unit
  wall->sceneObject()->set_layer(0);
  screen->set_cullingMask(1 << 0);
  Step();
  EXPECT_TRUE(target.IsCreated());

  // ReadPixels copies from whichever target is active, so this has to come before it.
  alder::RenderTexture::set_active(&target);
  alder::Texture2D back(16, 12);
  back.ReadPixels(alder::Rect(0, 0, 16, 12), 0, 0);
  EXPECT_THROW(back.ReadPixels(alder::Rect(10, 0, 8, 1), 0, 0), alder::ArgumentException)
      << "outside the 16 x 12 target: an argument error, no read past its rows";
  // ScreenPixel also reads the active target, so it must be cleared before the screen checks
  // further down.
  alder::RenderTexture::set_active(nullptr);
  // 6 units tall over 12 pixels: 2 a unit; the 1-unit red quad covers the middle 2 x 2.
  EXPECT_EQ(Color32(back.GetPixel(8, 6)), kRed);
  EXPECT_EQ(Color32(back.GetPixel(7, 5)), kRed);
  // Column 6 spans world x -1 to -0.5 and stops just where the red quad begins.
  EXPECT_EQ(Color32(back.GetPixel(6, 6)), Color32(0, 0, 255, 255)) << "the target's background";

  // The wall is 1.6 by 1.2 units around (-2, 0), which is columns 12 to 27 and rows 24 to 35.
  // Screen pixel (20, 30) is therefore target pixel (8, 6), one of the red ones, and column 13 is
  // target column 1, in the blue background.
  EXPECT_EQ(ScreenPixel(20, 30), kRed) << "the shared texture's middle, on screen";
  EXPECT_EQ(ScreenPixel(13, 30), Color32(0, 0, 255, 255));
  EXPECT_EQ(ScreenPixel(40, 30), kBlack) << "the screen camera does not see layer 8";

  device->Reset();
  EXPECT_FALSE(target.IsCreated()) << "a reset loses render targets";
}

TEST_F(RenderDeviceTest, RenderOnDemandDrawsOneCameraEvenWhenDisabled) {
  alder::RenderTexture target(8, 6);
  alder::Camera* camera = MakeCamera(alder::Color::green());
  camera->set_targetTexture(&target);
  camera->set_enabled(false);
  Step();
  // The target gets its GPU side at the first draw into it, so an uncreated target proves that the
  // frame skipped this camera.
  EXPECT_FALSE(target.IsCreated()) << "disabled cameras are left out of the frame";
  camera->Render();
  alder::RenderTexture::set_active(&target);
  // (7, 5) is the top right pixel of the 8 x 6 target, and also a valid screen pixel. The same
  // coordinates give green here and black once the target is cleared, so the on-demand render did
  // not touch the screen.
  EXPECT_EQ(ScreenPixel(7, 5), kGreen) << "read from the active target";
  alder::RenderTexture::set_active(nullptr);
  EXPECT_EQ(ScreenPixel(7, 5), kBlack);
}

TEST_F(RenderDeviceTest, TemporaryTargetsComeBackForTheSameSize) {
  alder::RenderTexture* first = alder::RenderTexture::GetTemporary(32, 16, 24);
  alder::RenderTexture::ReleaseTemporary(first);
  // The earlier request passed 24 as a third argument and this one leaves it out, yet the same
  // target comes back.
  alder::RenderTexture* again = alder::RenderTexture::GetTemporary(32, 16);
  EXPECT_EQ(again, first);
  EXPECT_NE(alder::RenderTexture::GetTemporary(32, 16), first) << "one still lent";
  EXPECT_THROW(alder::RenderTexture(0, 4), alder::ArgumentException);
}

TEST_F(RenderDeviceTest, CaptureWritesThePngTheScreenShows) {
  MakeCamera();
  // The quad spans x -4 to -3 and y -3 to -2, the 10 x 10 pixels in the lower left corner. A
  // capture written upside down would put red at the top row instead.
  Quad(Solid(kRed), {-3.5f, -2.5f, 0});
  Step();
  const std::string path = Capture();
  alder::Texture2D png;
  ASSERT_TRUE(png.LoadImage(alder::test::ReadFileBytes(path)));
  EXPECT_EQ(png.width(), kWidth);
  EXPECT_EQ(Color32(png.GetPixel(0, 0)), kRed) << "the lower-left pixel";
  EXPECT_EQ(Color32(png.GetPixel(0, kHeight - 1)), kBlack);
  // A path that cannot be written is reported through the return value, not by an exception.
  EXPECT_FALSE(device->CaptureScreen((dir / "no-such-folder" / "x.png").string()));
}

TEST_F(RenderDeviceTest, ReportsItsRendererFacts) {
  EXPECT_EQ(device->driverName(), "software");
  EXPECT_TRUE(device->headless());
  EXPECT_GE(device->maxTextureSize(), 4096);
  EXPECT_EQ(alder::SystemInfo::graphicsDeviceName(), "SDL software");
  // The static facts must agree with the device that is running, so this compares the two rather
  // than repeating a number.
  EXPECT_EQ(alder::SystemInfo::maxTextureSize(), device->maxTextureSize());
  EXPECT_EQ(alder::Screen::width(), kWidth);
  EXPECT_EQ(alder::Screen::height(), kHeight);
}

TEST_F(RenderDeviceTest, DebugAndGizmoLinesLastTheirFrameAndShow) {
  MakeCamera();
  alder::Debug::DrawLine({-4, 0, 0}, {4, 0, 0}, alder::Color::red());
  // The last argument is a lifetime in seconds. The line above has none and lasts a single frame.
  alder::Debug::DrawLine({0, -3, 0}, {0, 3, 0}, alder::Color::green(), 1.0f);
  alder::Gizmos::set_color(alder::Color::blue());
  alder::Gizmos::DrawLine({-4, 2, 0}, {4, 2, 0});
  Step(0.1f);
  EXPECT_EQ(alder::DebugLines::Count(alder::DebugLineKind::Debug), 2) << "readable after Step";
  ASSERT_EQ(alder::DebugLines::Count(alder::DebugLineKind::Gizmo), 1);
  // Both debug lines come first in the shared list, so the gizmo line is at index 2.
  EXPECT_EQ(alder::DebugLines::all()[2].color, alder::Color::blue());
  // World y 0 is the pixel edge between rows 29 and 30; SDL draws a line into the row below it.
  EXPECT_EQ(ScreenPixel(10, 29), kRed);
  // Row 50 is just above the blue line's row 49, so the green line is sampled clear of both
  // crossings.
  EXPECT_EQ(ScreenPixel(40, 50), kGreen);
  EXPECT_EQ(ScreenPixel(10, 49), kBlue);
  Step(0.1f);
  EXPECT_EQ(alder::DebugLines::Count(alder::DebugLineKind::Debug), 1) << "only the 1 s line";
  EXPECT_EQ(alder::DebugLines::Count(alder::DebugLineKind::Gizmo), 0);
  EXPECT_EQ(ScreenPixel(10, 29), kBlack);
  // With the two steps before it this makes 1.4 s, well past the 1 s lifetime.
  Frames(12, 0.1f);
  EXPECT_EQ(alder::DebugLines::Count(alder::DebugLineKind::Debug), 0);
}

TEST_F(RenderDeviceTest, SteadyFramesAllocateNothing) {
  MakeCamera();
  alder::Texture2D* texture = Solid(kRed);
  // Positions repeat after 48 quads, so many overlap and the sort has real work. For example i =
  // 13 lands at (1, -2, 1) with sorting order 3.
  for (int i = 0; i < 200; ++i)
    Quad(texture, {float(i % 8) - 4, float(i / 8 % 6) - 3, float(i % 3)})->set_sortingOrder(i % 5);
  // The debug line is added anew each frame, so its storage is covered by the count as well as the
  // quads.
  const auto frame = [] {
    alder::Debug::DrawLine({0, 0, 0}, {1, 1, 0});
    Step();
  };
  // Warm-up: the first frames upload the texture and let reused buffers reach their full size.
  // Counting from the start would include those one-time allocations.
  frame();
  frame();
  EXPECT_EQ(alder::test::AllocationsDuring([&] {
              for (int i = 0; i < 10; ++i) frame();
            }),
            0);
}

}  // namespace
