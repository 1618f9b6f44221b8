// Cameras without drawing: conversions between world, viewport and screen points, pixel sizes
// and aspect, Camera::main.
#include "engine/render/camera.hpp"

#include <gtest/gtest.h>

#include "engine/core/app/screen.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/render_texture.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using alder::Camera;
using alder::Vector3;

// Checks the camera's arithmetic against numbers worked out by hand. The fixture fixes the screen
// at 80 by 60 pixels, and Make places a camera at a known point with an orthographic size of 3,
// half the view's height. The tests then change the rect, aspect, rotation, target texture or
// enabled state and read the results back. Those changes build on each other within a test, so the
// order of the lines matters.
class CameraTest : public alder::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    alder::Screen::SetResolution(80, 60);
  }
  static Camera* Make(const char* tag = "Untagged", Vector3 at = {2, 1, -10}) {
    alder::SceneObject* object = alder::SceneObject::CreateWith<Camera>("Camera");
    object->set_tag(tag);
    object->transform()->set_position(at);
    auto* camera = object->GetComponent<Camera>();
    camera->set_orthographicSize(3);
    return camera;
  }
};

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(CameraTest, ConvertsBetweenWorldViewportAndScreen) {
  Camera* camera = Make();
  EXPECT_TRUE(camera->orthographic());
  EXPECT_FLOAT_EQ(camera->aspect(), 80.0f / 60.0f);
  struct Case {
    Vector3 world, viewport, screen;
  };
  // 6 units over 60 pixels; the camera at (2, 1) sees x -2..6 and y -2..4; z is the distance.
  const Case cases[] = {
      {{2, 1, 0}, {0.5f, 0.5f, 10}, {40, 30, 10}},
      {{-2, -2, 0}, {0, 0, 10}, {0, 0, 10}},
      {{6, 4, 5}, {1, 1, 15}, {80, 60, 15}},
      {{3, 1.5f, 0}, {0.625f, 7 / 12.0f, 10}, {50, 35, 10}},
  };
  // Each row is checked in both directions. For the last one, (3 + 2) / 8 = 0.625 and (1.5 + 2) /
  // 6 = 7/12, which on 80 by 60 pixels is (50, 35).
  for (const Case& c : cases) {
    ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport);
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen);
    ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
    ExpectNear(camera->ViewportToWorldPoint(c.viewport), c.world);
    ExpectNear(camera->ScreenToViewportPoint(c.screen), c.viewport);
    ExpectNear(camera->ViewportToScreenPoint(c.viewport), c.screen);
  }
  // The right half of the screen: the view narrows, the screen points move right.
  camera->set_rect(alder::Rect(0.5f, 0, 0.5f, 1));
  EXPECT_EQ(camera->pixelRect(), alder::Rect(40, 0, 40, 60));
  EXPECT_FLOAT_EQ(camera->aspect(), 40.0f / 60.0f);
  // The camera's own x now lands in the middle of the right half, 40 + 20 = 60. The view is 6 * 40
  // / 60 = 4 units wide, so x = 4 is its right edge, pixel 80.
  ExpectNear(camera->WorldToScreenPoint({2, 1, 0}), {60, 30, 10});
  ExpectNear(camera->WorldToScreenPoint({4, 1, 0}), {80, 30, 10});
  // A set aspect overrides the one from the pixels: 6 * 2 = 12 units wide, so the right edge is at
  // 2 + 6 = 8.
  camera->set_aspect(2);
  ExpectNear(camera->WorldToViewportPoint({8, 1, 0}), {1, 0.5f, 10});
  camera->ResetAspect();
  // A quarter turn: what is to the camera's right in the world is below the centre on screen.
  camera->transform()->set_rotation(alder::Quaternion::Euler(0, 0, 90));
  // One unit off centre in a view 6 units high moves the point by 1/6 of the viewport.
  ExpectNear(camera->WorldToViewportPoint({3, 1, 0}), {0.5f, 0.5f - 1 / 6.0f, 10});
}

TEST_F(CameraTest, PixelSizeFollowsTheTargetTexture) {
  Camera* camera = Make();
  EXPECT_EQ(camera->pixelWidth(), 80);
  alder::RenderTexture target(32, 16);
  camera->set_targetTexture(&target);
  EXPECT_EQ(camera->pixelWidth(), 32);
  EXPECT_EQ(camera->pixelHeight(), 16);
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
  camera->set_rect(alder::Rect(-1, 0.25f, 3, 0.5f));  // clamped to the target
  // Across, -1 to 2 is cut to 0 to 1, the full 32 pixels; upwards, 0.25 * 16 = 4 and 0.5 * 16 = 8.
  EXPECT_EQ(camera->pixelRect(), alder::Rect(0, 4, 32, 8));
  camera->set_fieldOfView(30);  // kept, not used
  camera->set_orthographic(false);
  EXPECT_EQ(camera->fieldOfView(), 30);
  ExpectNear(camera->WorldToScreenPoint({2, 1, 0}), {16, 8, 10});  // still orthographic
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Make("Untagged");
  Camera* first = Make("MainCamera");
  Camera* second = Make("MainCamera");
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::allCamerasCount(), 3);
  first->set_enabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->sceneObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // Enabled again first, so that its destruction alone explains the null that follows; the second
  // camera's object is still inactive.
  first->set_enabled(true);
  alder::DestroyImmediate(first->sceneObject());
  EXPECT_EQ(Camera::main(), nullptr);
  // The untagged camera is left: the count leaves out the destroyed one and the one on an inactive
  // object.
  EXPECT_EQ(Camera::allCamerasCount(), 1);
}

}  // namespace
