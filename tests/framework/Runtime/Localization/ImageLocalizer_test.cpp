// Image localizers in a scene over the game's table: the target chosen on each kind of object,
// the entry at the current language's index, and a language switch through InjectAll.
#include "framework/Runtime/Localization/Image/ImageLocalizer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "tests/framework/Runtime/Localization/localizer_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::ImageLocalizer;

// The fixture owns one sprite and one texture per language and hands plain pointers to the
// localizers. A test builds objects with different targets, wakes a localizer on each, and reads
// back what the target shows as the language changes, comparing pointers rather than pixels.
class ImageLocalizerTest : public LocalizerTest {
 protected:
  void SetUp() override {
    LocalizerTest::SetUp();
    // Index 0 "ChineseSimplified", index 1 "English".
    for (int i = 0; i < 2; ++i) {
      // The position in each vector is the language index. Each asset has its own heap allocation,
      // so pointers taken from the vectors stay valid when these grow.
      spriteAssets.push_back(std::make_unique<alder::Sprite>());
      textureAssets.push_back(std::make_unique<alder::Texture2D>(2, 2));
    }
  }

  // A localizer on an inactive object holding `targets`, filled as a scene fills it; it wakes
  // when the object is activated.
  ImageLocalizer* Localizer(alder::SceneObject* object, std::string propertyName = "_MainTex") {
    object->SetActive(false);
    auto* localizer = object->AddComponent<ImageLocalizer>();
    localizer->propertyName = std::move(propertyName);
    // The three lists are filled whatever the target is, and the localizer picks the one that
    // fits: sprites for a UI image or sprite renderer, textures for the others. `textures` and
    // `texture2Ds` hold the same assets, so the expected entry does not depend on which of them is
    // used.
    for (int i = 0; i < 2; ++i) {
      localizer->sprites.emplace_back(spriteAssets[i].get());
      localizer->textures.emplace_back(textureAssets[i].get());
      localizer->texture2Ds.emplace_back(textureAssets[i].get());
    }
    object->SetActive(true);
    return localizer;
  }

  std::vector<std::unique_ptr<alder::Sprite>> spriteAssets;
  std::vector<std::unique_ptr<alder::Texture2D>> textureAssets;
};

TEST_F(ImageLocalizerTest, EachKindOfObjectShowsTheEntryOfTheCurrentLanguage) {
  Core::Localization* local = StartModule();
  alder::Material shared("Shared");
  // Each case pairs an object with a function that reads what it shows at the moment of the call,
  // so the same list serves before and after a language switch. `entries` is indexed by language:
  // 0 Chinese, 1 English.
  struct Case {
    const char* what;
    alder::SceneObject* object;
    std::function<const alder::Object*()> shown;
    std::vector<const alder::Object*> entries;
  };
  std::vector<Case> cases;
  const std::vector<const alder::Object*> sprites = {spriteAssets[0].get(), spriteAssets[1].get()};
  const std::vector<const alder::Object*> textures = {textureAssets[0].get(),
                                                      textureAssets[1].get()};

  alder::SceneObject* image = On<alder::Image>("Image");
  cases.push_back(
      {"UI image", image, [=] { return image->GetComponent<alder::Image>()->sprite(); }, sprites});
  alder::SceneObject* raw = On<alder::RawImage>("Raw");
  cases.push_back({"UI raw image", raw,
                   [=] { return raw->GetComponent<alder::RawImage>()->texture(); }, textures});
  alder::SceneObject* sprite = On<alder::SpriteRenderer>("Sprite");
  cases.push_back({"sprite renderer", sprite,
                   [=] { return sprite->GetComponent<alder::SpriteRenderer>()->sprite(); },
                   sprites});
  alder::SceneObject* line = On<alder::LineRenderer>("Line");
  // Reading through material() gives this renderer a material of its own. The localized texture
  // must land there, which the later check on `shared` depends on.
  line->GetComponent<alder::LineRenderer>()->set_sharedMaterial(&shared);
  cases.push_back({"another renderer, its material's main texture", line,
                   [=] {
                     return line->GetComponent<alder::LineRenderer>()->material()->GetTexture(
                         "_MainTex");
                   },
                   textures});
  // No shared material is assigned to this renderer, so the texture has to be found on whatever
  // material() provides.
  alder::SceneObject* detail = On<alder::LineRenderer>("Detail");
  cases.push_back({"another renderer, a property named in the scene", detail,
                   [=] {
                     return detail->GetComponent<alder::LineRenderer>()->material()->GetTexture(
                         "_Detail");
                   },
                   textures});
  // The UI image wins over a sprite renderer added before it.
  alder::SceneObject* both = On<alder::SpriteRenderer, alder::Image>("Both");
  cases.push_back({"UI image beside a sprite renderer", both,
                   [=] { return both->GetComponent<alder::Image>()->sprite(); }, sprites});

  // The property name matters just for the plain renderers; "Detail" is the one object given a
  // name other than the default.
  for (const Case& c : cases) Localizer(c.object, c.object == detail ? "_Detail" : "_MainTex");
  // Waking a localizer registers it with the module, so the count must match the six objects. A
  // missing one would not be reached by InjectAll.
  EXPECT_EQ(local->Localizers().size(), cases.size());
  Step();
  for (const Case& c : cases) EXPECT_EQ(c.shown(), c.entries[1]) << c.what;
  // The sprite renderer was added first, so the choice follows the localizer's order of kinds and
  // not the order of components on the object.
  EXPECT_EQ(both->GetComponent<alder::SpriteRenderer>()->sprite(), nullptr)
      << "the sprite renderer beside the UI image is left alone";
  EXPECT_EQ(shared.GetTexture("_MainTex"), nullptr) << "the shared material is left alone";

  local->ChangeLanguage("ChineseSimplified");
  local->InjectAll();
  for (const Case& c : cases) EXPECT_EQ(c.shown(), c.entries[0]) << c.what;
  // The return value is the name of the language now active. No InjectAll follows before the
  // targets are read, so this call has to inject by itself, unlike the ChangeLanguage and
  // InjectAll pair above.
  EXPECT_EQ(local->ActivatePreviousLanguage(), "English");
  for (const Case& c : cases) EXPECT_EQ(c.shown(), c.entries[1]) << c.what;
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

}  // namespace
}  // namespace CorvidFramework::test
