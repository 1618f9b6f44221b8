// Whole frames against ImageMagick drawings of the same scene (see render_test_support.hpp for
// the tolerance): where quads land, the camera's size and viewport, draw order, flips,
// rotation, additive blending, texture offsets and the lower-left screen origin.
#include <gtest/gtest.h>

#include "engine/core/math/quaternion.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "engine/render/material.hpp"
#include "tests/support/render/render_test_support.hpp"

namespace {

using alder::Color32;
using alder::Vector3;

const Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kWhite{255, 255, 255, 255}, kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255};

// An ImageMagick rectangle over a quad of w x h units centred at world (cx, cy), for the test
// camera (10 pixels a unit, world (0, 0) at column 40 and row 30 from the top).
std::string Box(float cx, float cy, float w, float h, const char* fill) {
  const int x0 = static_cast<int>(40 + 10 * (cx - w / 2)),
            x1 = static_cast<int>(40 + 10 * (cx + w / 2)) - 1;
  const int y0 = static_cast<int>(30 - 10 * (cy + h / 2)),
            y1 = static_cast<int>(30 - 10 * (cy - h / 2)) - 1;
  return std::string("-fill '") + fill + "' -draw 'rectangle " + std::to_string(x0) + "," +
         std::to_string(y0) + " " + std::to_string(x1) + "," + std::to_string(y1) + "' ";
}

class FrameImageTest : public rendertest::RenderTest {};

TEST_F(FrameImageTest, QuadsLandWhereTheirWorldPositionsSay) {
  MakeCamera();
  Quad(Solid(kRed), {1, 1, 0});
  Quad(Solid(kBlue), {-2, -1, 0})->transform()->set_localScale({2, 1, 1});
  // A child takes its parent's place and scale: 2 x 2 units around (2.5, -1.5).
  alder::SceneObject* parent = alder::SceneObject::Create("Parent");
  parent->transform()->set_position({2, -2, 0});
  parent->transform()->set_localScale({2, 2, 1});
  alder::Transform* child = Quad(Solid(kGreen), {0, 0, 0})->transform();
  child->SetParent(parent->transform(), false);
  child->set_localPosition({0.25f, 0.25f, 0});
  EXPECT_EQ(FrameDiffersFrom(Box(1, 1, 1, 1, "#FF0000") + Box(-2, -1, 2, 1, "#0000FF") +
                             Box(2.5f, -1.5f, 2, 2, "#00FF00")),
            0);
}

TEST_F(FrameImageTest, CameraSizeAndViewportScaleAndPlaceTheView) {
  alder::Camera* camera = MakeCamera(alder::Color(0.5f, 0.5f, 0.5f, 1.0f));
  camera->set_orthographicSize(1.5f);                     // 3 units over 60 pixels: 20 a unit
  camera->set_rect(alder::Rect(0.5f, 0.0f, 0.5f, 1.0f));  // the right half of the screen
  camera->transform()->set_position({1, 0, -10});
  EXPECT_EQ(camera->pixelWidth(), 40);
  EXPECT_EQ(camera->pixelHeight(), 60);
  EXPECT_FLOAT_EQ(camera->aspect(), 40.0f / 60.0f);
  Quad(Solid(kRed), {1, 0, 0});          // the camera's centre: column 60, row 30
  Quad(Solid(kGreen), {-3, 0, 0});       // outside the view: cut at the viewport's edge
  Quad(Solid(kBlue), {1.5f, 1.25f, 0});  // half a unit up-right of the centre, half outside
  EXPECT_EQ(FrameDiffersFrom("-fill '#808080' -draw 'rectangle 40,0 79,59' "
                             "-fill '#FF0000' -draw 'rectangle 50,20 69,39' "
                             "-fill '#0000FF' -draw 'rectangle 60,0 79,14' "),
            0);
}

TEST_F(FrameImageTest, SortingLayerThenOrderThenFartherFirstThenAddedOrder) {
  alder::ProjectSettings settings = alder::ProjectSettings::Defaults();
  settings.sortingLayers = {"Background", "Default", "Foreground"};
  alder::ProjectSettings::SetCurrent(settings);
  MakeCamera();
  // Each pair overlaps by half a quad; the first of each pair is added first.
  auto* layerWins = Quad(Solid(kRed), {-3, 1.5f, 0});
  layerWins->set_sortingLayerName("Foreground");
  Quad(Solid(kBlue), {-2.5f, 1.5f, 0})->set_sortingOrder(100);
  auto* orderWins = Quad(Solid(kGreen), {0, 1.5f, 5});
  orderWins->set_sortingOrder(1);
  Quad(Solid(kWhite), {0.5f, 1.5f, -5});
  Quad(Solid(kCyan), {2.5f, 1.5f, -1});  // nearer
  Quad(Solid(kMagenta), {3, 1.5f, 1});   // farther: drawn first
  Quad(Solid(kRed), {-3, -1.5f, 0});
  Quad(Solid(kBlue), {-2.5f, -1.5f, 0});  // same keys: added later, drawn later
  auto* below = Quad(Solid(kGreen), {1, -1.5f, 0});
  below->set_sortingLayerName("Background");
  below->set_sortingOrder(1000);
  Quad(Solid(kWhite), {1.5f, -1.5f, 0});
  EXPECT_EQ(layerWins->sortingLayerName(), "Foreground");
  // Painted in the expected order: each later box covers the earlier.
  EXPECT_EQ(FrameDiffersFrom(Box(-2.5f, 1.5f, 1, 1, "#0000FF") + Box(-3, 1.5f, 1, 1, "#FF0000") +
                             Box(0.5f, 1.5f, 1, 1, "#FFFFFF") + Box(0, 1.5f, 1, 1, "#00FF00") +
                             Box(3, 1.5f, 1, 1, "#FF00FF") + Box(2.5f, 1.5f, 1, 1, "#00FFFF") +
                             Box(-3, -1.5f, 1, 1, "#FF0000") + Box(-2.5f, -1.5f, 1, 1, "#0000FF") +
                             Box(1, -1.5f, 1, 1, "#00FF00") + Box(1.5f, -1.5f, 1, 1, "#FFFFFF")),
            0);
}

TEST_F(FrameImageTest, FlipsAndNegativeScaleMirrorAboutThePivot) {
  MakeCamera();
  Quad(Halves(kRed, kBlue), {-2.5f, 1, 0});                // as drawn: red left
  Quad(Halves(kRed, kBlue), {-1, 1, 0})->set_flipX(true);  // blue left
  Quad(Halves(kRed, kBlue), {0.5f, 1, 0})->transform()->set_localScale({-1, 1, 1});
  Quad(Halves(kRed, kBlue, true), {-2.5f, -1, 0});                // red bottom
  Quad(Halves(kRed, kBlue, true), {-1, -1, 0})->set_flipY(true);  // red top
  auto* both = Quad(Halves(kRed, kBlue), {0.5f, -1, 0});
  both->set_flipX(true);
  both->transform()->set_localScale({-1, 1, 1});  // two mirrors: as drawn
  EXPECT_EQ(FrameDiffersFrom(
                Box(-2.75f, 1, 0.5f, 1, "#FF0000") + Box(-2.25f, 1, 0.5f, 1, "#0000FF") +
                Box(-1.25f, 1, 0.5f, 1, "#0000FF") + Box(-0.75f, 1, 0.5f, 1, "#FF0000") +
                Box(0.25f, 1, 0.5f, 1, "#0000FF") + Box(0.75f, 1, 0.5f, 1, "#FF0000") +
                Box(-2.5f, -1.25f, 1, 0.5f, "#FF0000") + Box(-2.5f, -0.75f, 1, 0.5f, "#0000FF") +
                Box(-1, -1.25f, 1, 0.5f, "#0000FF") + Box(-1, -0.75f, 1, 0.5f, "#FF0000") +
                Box(0.25f, -1, 0.5f, 1, "#FF0000") + Box(0.75f, -1, 0.5f, 1, "#0000FF")),
            0);
}

TEST_F(FrameImageTest, RotationTurnsCounterClockwise) {
  MakeCamera();
  // Two units wide, red left half: turned a quarter, the red half is at the bottom.
  auto* bar = Quad(Halves(kRed, kBlue), {-2, 0, 0});
  bar->transform()->set_localScale({2, 1, 1});
  bar->transform()->set_rotation(alder::Quaternion::Euler(0, 0, 90));
  // Off the screen's axes SDL samples textures at pixel corners: the boundary may move a row.
  EXPECT_LE(
      FrameDiffersFrom(Box(-2, -0.5f, 1, 1, "#FF0000") + Box(-2, 0.5f, 1, 1, "#0000FF"), "bar"),
      10);
  // Half a turn: as both flips.
  bar->transform()->set_rotation(alder::Quaternion::Euler(0, 0, 180));
  EXPECT_EQ(
      FrameDiffersFrom(Box(-2.5f, 0, 1, 1, "#0000FF") + Box(-1.5f, 0, 1, 1, "#FF0000"), "half"), 0);

  // An eighth turn of a 2 x 2 square: a diamond whose corners lie sqrt(2) units from its centre.
  // ImageMagick puts pixel centres on whole coordinates: a point half a pixel up-left.
  bar->sceneObject()->SetActive(false);
  auto* square = Quad(Solid(kGreen), {1.5f, 0, 0});
  square->transform()->set_localScale({2, 2, 1});
  square->transform()->set_rotation(alder::Quaternion::Euler(0, 0, 45));
  const long edge = FrameDiffersFrom(
      "-fill '#00FF00' -draw 'polygon 54.5,15.36 68.64,29.5 54.5,43.64 40.36,29.5'", "diamond");
  EXPECT_LE(edge, 30) << "only pixels on the diamond's edges may round the other way";
}

TEST_F(FrameImageTest, AdditiveMaterialAddsToWhatIsBehind) {
  MakeCamera();
  Quad(Solid(kRed), {-0.5f, 0, 0});
  alder::Material additive("Additive");
  additive.set_blendMode(alder::BlendMode::Additive);
  auto* glow = Quad(Solid(kGreen), {0, 0, 0});
  glow->set_sharedMaterial(&additive);
  EXPECT_EQ(FrameDiffersFrom(Box(-0.5f, 0, 1, 1, "#FF0000") + Box(0.25f, 0, 0.5f, 1, "#00FF00") +
                             Box(-0.25f, 0, 0.5f, 1, "#FFFF00")),
            0);
}

TEST_F(FrameImageTest, TextureOffsetRepeatsAcrossTheQuad) {
  MakeCamera();
  alder::Material shifted;
  shifted.set_mainTextureOffset({0.5f, 0.0f});
  auto* quad = Quad(Halves(kRed, kBlue), {0, 0, 0});
  quad->transform()->set_localScale({2, 2, 1});
  quad->set_sharedMaterial(&shifted);
  alder::Material tinted;
  tinted.set_color(alder::Color(0, 1, 0, 1));  // white times green
  Quad(Solid(kWhite), {-3, 2, 0})->set_sharedMaterial(&tinted);
  EXPECT_EQ(FrameDiffersFrom(Box(-0.5f, 0, 1, 2, "#0000FF") + Box(0.5f, 0, 1, 2, "#FF0000") +
                             Box(-3, 2, 1, 1, "#00FF00")),
            0);
}

TEST_F(FrameImageTest, ScreenOriginIsTheLowerLeftCorner) {
  alder::Camera* camera = MakeCamera();
  Quad(Solid(kRed), {-3.5f, -2.5f, 0});  // the view's lower-left unit
  EXPECT_EQ(FrameDiffersFrom("-fill '#FF0000' -draw 'rectangle 0,50 9,59'"), 0)
      << "the capture's bottom rows";
  EXPECT_EQ(camera->WorldToScreenPoint({-3.5f, -2.5f, 0}), Vector3(5, 5, 10));
  alder::Texture2D corner(2, 1);
  corner.ReadPixels(alder::Rect(0, 0, 1, 1), 0, 0);   // screen pixel (0, 0)
  corner.ReadPixels(alder::Rect(0, 59, 1, 1), 1, 0);  // the top row's first pixel
  EXPECT_EQ(corner.GetPixels32()[0], kRed);
  EXPECT_EQ(corner.GetPixels32()[1], Color32(0, 0, 0, 255));
}

}  // namespace
