// Screenshots of a camera on the headless device, through Util::Alder and CameraExts: the
// picture, its format, and what the screenshot puts back (the camera's target, the active
// render texture) and lets go of (its temporary target), also when the render throws.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/color32.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "framework/Runtime/Extensions/Alder/CameraExts.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace CorvidFramework::test {

// Draws nothing; notes the target of the camera drawing it, and throws when asked to.
class TargetSpy : public alder::Renderer {
 public:
  // A Ref, so that a test can tell a target that was never set (not assigned) from one that was
  // set and has since been destroyed (assigned, yet false).
  alder::Ref<alder::RenderTexture> seen;
  bool fail = false;

  alder::Bounds bounds() const override { return {}; }
  void BuildGeometry(alder::DrawList&, const alder::Camera& camera) override {
    // Noted before the throw, so a failed draw still leaves its target on record.
    seen = camera.targetTexture();
    if (fail) throw std::runtime_error("the draw failed");
  }
};

namespace {

using alder::Color32;
using alder::TextureFormat;
using Util::Alder;

// Channels are only 0 or 255, values that survive the trip through RGB565 unchanged. Exact
// comparison therefore works for each format tested.
const Color32 kRed{255, 0, 0, 255};
const Color32 kBlue{0, 0, 255, 255};

// A 40 x 30 headless screen; the camera sees 8 x 6 units (5 pixels a unit) on a blue
// background, with a red 2 x 2 unit quad in the middle.
class ScreenshotTest : public alder::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    device = alder::RenderDevice::CreateHeadless(40, 30);
    red = std::make_unique<alder::Texture2D>(10, 10);
    red->SetPixels32(std::vector<Color32>(100, kRed));
    red->Apply();
    // 10 pixels at 5 pixels per unit make the quad 2 x 2 units, and the centred pivot puts its
    // middle on the object's position.
    sprite = alder::Sprite::Create(red.get(), {0, 0, 10, 10}, {0.5f, 0.5f}, 5.0f);
    alder::SceneObject* quad = alder::SceneObject::CreateWith<alder::SpriteRenderer>("Quad");
    quad->GetComponent<alder::SpriteRenderer>()->set_sprite(sprite.get());
    alder::SceneObject* eye = alder::SceneObject::CreateWith<alder::Camera>("Eye");
    eye->transform()->set_position({0, 0, -10});
    camera = eye->GetComponent<alder::Camera>();
    // Half the visible height: 6 units over 30 pixels give 5 pixels a unit, and 40 pixels of width
    // then show 8 units.
    camera->set_orthographicSize(3);
    camera->set_backgroundColor(alder::Color::blue());
    spy = alder::SceneObject::Create("Spy")->AddComponent<TargetSpy>();
  }
  // The engine goes down first, while the sprite, texture and device its scene uses still exist.
  // The sprite is dropped before the texture it was made from, and the device last.
  void TearDown() override {
    EngineTest::TearDown();
    sprite.reset();
    red.reset();
    device.reset();
  }

  // A failed size check returns from this helper only, before any pixel is read; the calling test
  // carries on.
  static void ExpectPicture(const alder::Texture2D& shot) {
    ASSERT_EQ(shot.width(), 40);
    ASSERT_EQ(shot.height(), 30);
    // The quad is 10 pixels wide and high around the middle (20, 15), so it fills columns 15 to 24
    // and rows 10 to 19. Column 14 and row 20 are the first blue ones beyond it.
    EXPECT_EQ(Color32(shot.GetPixel(20, 15)), kRed);
    EXPECT_EQ(Color32(shot.GetPixel(15, 10)), kRed);  // the quad's corner pixels
    EXPECT_EQ(Color32(shot.GetPixel(24, 19)), kRed);
    EXPECT_EQ(Color32(shot.GetPixel(14, 15)), kBlue);
    EXPECT_EQ(Color32(shot.GetPixel(20, 20)), kBlue);
    EXPECT_EQ(Color32(shot.GetPixel(0, 0)), kBlue);
    EXPECT_EQ(Color32(shot.GetPixel(39, 29)), kBlue);
  }

  std::unique_ptr<alder::RenderDevice> device;
  std::unique_ptr<alder::Texture2D> red;
  std::unique_ptr<alder::Sprite> sprite;
  // The camera and the spy belong to their scene objects, so these pointers are valid only while
  // those objects live.
  alder::Camera* camera = nullptr;
  TargetSpy* spy = nullptr;
};

TEST_F(ScreenshotTest, TheCameraDrawnOnceInTheAskedFormat) {
  struct Case {
    const char* form;
    // A plain function pointer is enough because the lambdas capture nothing. It lets one loop run
    // both the Util::Alder and the CameraExts forms.
    std::unique_ptr<alder::Texture2D> (*shoot)(alder::Camera*);
    TextureFormat format;
  };
  const Case cases[] = {
      {"Util RGB", [](alder::Camera* c) { return Alder::CameraScreenshotAsTextureRGB(c); },
       TextureFormat::RGB565},
      {"Util RGBA", [](alder::Camera* c) { return Alder::CameraScreenshotAsTextureRGBA(c); },
       TextureFormat::RGBA32},
      {"Util RGB24",
       [](alder::Camera* c) { return Alder::CameraScreenshotAsTexture(c, TextureFormat::RGB24); },
       TextureFormat::RGB24},
      {"Exts RGB", [](alder::Camera* c) { return CameraExts::CameraScreenshotAsTextureRGB(c); },
       TextureFormat::RGB565},
      {"Exts RGBA", [](alder::Camera* c) { return CameraExts::CameraScreenshotAsTextureRGBA(c); },
       TextureFormat::RGBA32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const auto shot = c.shoot(camera);
    EXPECT_EQ(shot->format(), c.format);
    EXPECT_EQ(shot->mipmapCount(), 1);
    ExpectPicture(*shot);
  }
}

TEST_F(ScreenshotTest, TargetsComeBackAndTheTemporaryGoes) {
  // As large as the screen, so the 40 x 30 picture is expected whether or not the camera has its
  // own target. The 4 x 4 texture is too small to be mistaken for the shot.
  alder::RenderTexture own(40, 30);
  alder::RenderTexture reading(4, 4);
  struct Case {
    alder::RenderTexture* cameraTarget;
    alder::RenderTexture* active;
  };
  // Covers nothing set, both set, and only the active texture set; a null has to come back as null
  // too.
  for (const Case c : {Case{nullptr, nullptr}, Case{&own, &reading}, Case{nullptr, &reading}}) {
    camera->set_targetTexture(c.cameraTarget);
    alder::RenderTexture::set_active(c.active);
    const auto shot = Alder::CameraScreenshotAsTextureRGBA(camera);
    ExpectPicture(*shot);
    EXPECT_EQ(camera->targetTexture(), c.cameraTarget);
    EXPECT_EQ(alder::RenderTexture::active(), c.active);
    // The camera drew into a target of its own, gone once the pixels were read.
    EXPECT_TRUE(spy->seen.IsAssigned());
    // Had the camera drawn into its own target, this Ref would still be alive; had it drawn with
    // no target, the Ref would not be assigned.
    EXPECT_FALSE(spy->seen);
  }
}

TEST_F(ScreenshotTest, ARenderThatThrowsStillPutsEverythingBack) {
  alder::RenderTexture own(40, 30);
  alder::RenderTexture reading(4, 4);
  camera->set_targetTexture(&own);
  alder::RenderTexture::set_active(&reading);
  // Stays set, so both calls below fail in the middle of their render.
  spy->fail = true;
  EXPECT_THROW(Alder::CameraScreenshotAsTextureRGB(camera), std::runtime_error);
  EXPECT_THROW(CameraExts::CameraScreenshotAsSpriteRGBA(camera), std::runtime_error);
  // Checked once for both calls: had the first left a wrong target behind, the second would at
  // best have put that wrong one back, and it would show here.
  EXPECT_EQ(camera->targetTexture(), &own);
  EXPECT_EQ(alder::RenderTexture::active(), &reading);
  EXPECT_TRUE(spy->seen.IsAssigned());
  EXPECT_FALSE(spy->seen);
}

TEST_F(ScreenshotTest, SpritesCoverTheWholeShotFromTheLowerLeft) {
  // Each OwnedSprite keeps the sprite together with the texture it shows, and the arrow reaches
  // the sprite. Index 1 is the RGB shot, which the format check at the end relies on.
  Util::OwnedSprite shots[] = {Alder::CameraScreenshotAsSpriteRGBA(camera),
                               Alder::CameraScreenshotAsSpriteRGB(camera),
                               CameraExts::CameraScreenshotAsSprite(camera, TextureFormat::RGBA32)};
  for (const Util::OwnedSprite& shot : shots) {
    ASSERT_NE(shot.sprite, nullptr);
    EXPECT_EQ(shot->texture(), shot.texture.get());
    EXPECT_EQ(shot->rect().width, 40);
    EXPECT_EQ(shot->rect().height, 30);
    EXPECT_EQ(shot->normalizedPivot(), alder::Vector2(0, 0));
    // Unrelated to the 5 pixels per unit of the fixture's quad. At 100 the 40 x 30 shot measures
    // 0.4 x 0.3 units.
    EXPECT_EQ(shot->pixelsPerUnit(), 100.0f);
    ExpectPicture(*shot.texture);
  }
  EXPECT_EQ(shots[1].texture->format(), TextureFormat::RGB565);
}

TEST_F(ScreenshotTest, NullCamerasThrowNullReference) {
  // Taken before the destroy, to show that a Ref to a dead camera is refused just like a plain
  // null. The raw camera member dangles from the next line on and must not be used again here.
  alder::Ref<alder::Camera> gone = camera;
  alder::DestroyImmediate(camera->sceneObject());
  EXPECT_THROW(Alder::CameraScreenshotAsTextureRGBA(nullptr), alder::NullReferenceException);
  EXPECT_THROW(Alder::CameraScreenshotAsSpriteRGB(nullptr), alder::NullReferenceException);
  EXPECT_THROW(CameraExts::CameraScreenshotAsTextureRGB(gone), alder::NullReferenceException);
  EXPECT_THROW(CameraExts::CameraScreenshotAsSprite(gone, TextureFormat::RGBA32),
               alder::NullReferenceException);
}

}  // namespace
}  // namespace CorvidFramework::test

// Written at global scope with the full name. TargetSpy is declared before the unnamed namespace
// opens, so it is an ordinary member of the test namespace.
ALDER_TYPE(CorvidFramework::test::TargetSpy, alder::Renderer, "CorvidFramework.Tests.TargetSpy");
