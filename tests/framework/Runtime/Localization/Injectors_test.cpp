// The injectors on their own, and the component finder the localizers choose them with: what
// each kind of data does to each kind of target, and the entries no index names (an array
// shorter than the language list, no language, data of another kind).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/Runtime/Localization/Image/RawImageInjector.hpp"
#include "framework/Runtime/Localization/Image/SpriteRendererInjector.hpp"
#include "framework/Runtime/Localization/Image/TextureInjector.hpp"
#include "framework/Runtime/Localization/Image/UIImageInjector.hpp"
#include "framework/Runtime/Localization/Text/TextMeshInjector.hpp"
#include "framework/Runtime/Localization/Text/UITextInjector.hpp"
#include "framework/Runtime/Localization/Utils/ComponentFinder.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::ComponentFinder;
using Core::LocalizedData;

// No localization module is started here: the tests build the injectors directly and pass the
// index or text by hand as LocalizedData. That allows values such as -1 or 2, and shows what an
// injector does with them apart from any localizer.
class InjectorTest : public CorvidTest {};

TEST_F(InjectorTest, FinderGivesTheFirstListedKindOnTheObjectItself) {
  // The components are added as Text, TextMesh, Image, SpriteRenderer. That differs from the order
  // in which the searches below list their kinds, so a result taken from the object's own order
  // would show.
  alder::SceneObject* both = alder::SceneObject::Create("Both");
  both->AddComponent<alder::Text>();
  auto* mesh = both->AddComponent<alder::TextMesh>();
  auto* image = both->AddComponent<alder::Image>();
  auto* sprite = both->AddComponent<alder::SpriteRenderer>();
  alder::SceneObject* lines = alder::SceneObject::CreateWith<alder::LineRenderer>("Lines");
  alder::SceneObject* parent = alder::SceneObject::CreateWith<alder::RawImage>("Parent");
  alder::SceneObject* child = alder::SceneObject::Create("Child");
  child->transform()->SetParent(parent->transform());
  auto* raw = parent->GetComponent<alder::RawImage>();
  auto* line = lines->GetComponent<alder::LineRenderer>();

  struct Case {
    const char* what;
    alder::Component* found;
    alder::Component* expected;
  };
  // The component passed in is just the starting point: the search covers the object it sits on,
  // and a null start gives null. From `mesh`, asking for RawImage and then SpriteRenderer skips
  // the absent first kind and returns `sprite`. A LineRenderer is none of the first three kinds in
  // the four-kind search, so it is found as a Renderer.
  const Case cases[] = {
      {"listed order, not the object's", ComponentFinder::Find<alder::TextMesh, alder::Text>(mesh),
       mesh},
      {"a later kind when the first is absent",
       ComponentFinder::Find<alder::RawImage, alder::SpriteRenderer>(mesh), sprite},
      {"four kinds, UI image first",
       ComponentFinder::Find<alder::Image, alder::RawImage, alder::SpriteRenderer, alder::Renderer>(
           mesh),
       image},
      {"a subclass matches its kind",
       ComponentFinder::Find<alder::Image, alder::RawImage, alder::SpriteRenderer, alder::Renderer>(
           line),
       line},
      {"children are not searched", ComponentFinder::Find<alder::RawImage>(child->transform()),
       nullptr},
      {"parents are not searched either", ComponentFinder::Find<alder::Text>(child->transform()),
       nullptr},
      {"one of three kinds", ComponentFinder::Find<alder::Text, alder::Image, alder::RawImage>(raw),
       raw},
      {"no component", ComponentFinder::Find<alder::Text>(nullptr), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;

  // The cases were evaluated when the array was built, so destroying `mesh` does not affect them.
  // The search now starts from `image`, since `mesh` can no longer serve, and falls through from
  // the missing TextMesh to Text.
  alder::DestroyImmediate(mesh);
  EXPECT_EQ((ComponentFinder::Find<alder::TextMesh, alder::Text>(image)),
            both->GetComponent<alder::Text>())
      << "a destroyed component is gone";
}

TEST_F(InjectorTest, TextInjectorsShowTheTextAndTheEmptyTextForOtherData) {
  alder::SceneObject* object = alder::SceneObject::Create("Texts");
  auto* mesh = object->AddComponent<alder::TextMesh>();
  auto* ui = object->AddComponent<alder::Text>();
  // The target is fixed at construction, and the second argument of Inject is null throughout, so
  // these injectors must work without it.
  Core::TextMeshInjector meshInjector(mesh);
  Core::UITextInjector uiInjector(ui);
  const std::string text = "Start Game";

  meshInjector.Inject(LocalizedData(std::string_view(text)), nullptr);
  uiInjector.Inject(LocalizedData(std::string_view(text)), nullptr);
  EXPECT_EQ(mesh->text(), "Start Game");
  EXPECT_EQ(ui->text(), "Start Game");

  // An index, empty data and a null pointer are not text. The target is set to "before" each time
  // because an injector that did nothing would otherwise pass on an already empty text. This
  // differs from the image injectors, which keep what they showed.
  for (const LocalizedData& other : {LocalizedData(1), LocalizedData(), LocalizedData(nullptr)}) {
    mesh->set_text("before");
    ui->set_text("before");
    meshInjector.Inject(other, nullptr);
    uiInjector.Inject(other, nullptr);
    EXPECT_EQ(mesh->text(), "");
    EXPECT_EQ(ui->text(), "");
  }

  // Destroying the object takes both text components with it while the injectors still refer to
  // them. The calls below must notice that and return without touching the target; the reference
  // then tests false.
  alder::DestroyImmediate(object);
  meshInjector.Inject(LocalizedData(std::string_view(text)), nullptr);
  uiInjector.Inject(LocalizedData(std::string_view(text)), nullptr);
  EXPECT_FALSE(meshInjector.textMesh) << "a destroyed target is left alone";
}

// Each image injector over a two-entry array (one per language): index 0 and 1 show their
// entry; -1 (no language), 2 (an array shorter than the language list) and data of another
// kind leave what is shown.
TEST_F(InjectorTest, ImageInjectorsShowTheNamedEntryAndNothingForOtherIndexes) {
  alder::Texture2D pixels(4, 4);
  std::vector<std::unique_ptr<alder::Sprite>> spriteAssets;
  std::vector<alder::Ref<alder::Sprite>> sprites;
  for (int i = 0; i < 2; ++i) {
    // `spriteAssets` owns the sprites and `sprites` merely refers to them, which is the form the
    // injectors take. The sprites are cut from `pixels`, so that texture is declared first and
    // outlives them.
    spriteAssets.push_back(alder::Sprite::Create(&pixels, {0, 0, 4, 4}, {0.5f, 0.5f}));
    sprites.emplace_back(spriteAssets.back().get());
  }
  alder::Texture2D zh(2, 2), en(2, 2), before(2, 2);
  // The same two textures appear under two element types, because the raw image injector takes a
  // list of Texture and the material injector a list of Texture2D.
  const std::vector<alder::Ref<alder::Texture>> textures = {&zh, &en};
  const std::vector<alder::Ref<alder::Texture2D>> texture2Ds = {&zh, &en};
  // `before` and `beforeSprite` are in none of the arrays, so an untouched target cannot be
  // mistaken for one that received a wrong entry.
  alder::Sprite beforeSprite;

  alder::SceneObject* object = alder::SceneObject::Create("Images");
  auto* image = object->AddComponent<alder::Image>();
  auto* raw = object->AddComponent<alder::RawImage>();
  auto* spriteRenderer = object->AddComponent<alder::SpriteRenderer>();
  alder::SceneObject* lines = alder::SceneObject::CreateWith<alder::LineRenderer>("Lines");
  auto* line = lines->GetComponent<alder::LineRenderer>();
  alder::Material shared("Shared");
  line->set_sharedMaterial(&shared);

  Core::UIImageInjector imageInjector(image, sprites);
  Core::RawImageInjector rawInjector(raw, textures);
  Core::SpriteRendererInjector spriteInjector(spriteRenderer, sprites);
  Core::TextureInjector textureInjector(line, "_Detail", texture2Ds);
  // A row holds how to reset a target, how to read it and what to expect, so one loop covers the
  // four injectors. The injector is held as an IInjector reference, so the calls go through the
  // common interface.
  struct Target {
    const char* name;
    Core::IInjector& injector;
    std::function<void()> reset;
    std::function<const alder::Object*()> shown;
    std::vector<const alder::Object*> entries;
    const alder::Object* before;
  };
  const Target targets[] = {
      {"UI image",
       imageInjector,
       [&] { image->set_sprite(&beforeSprite); },
       [&] { return image->sprite(); },
       {sprites[0].get(), sprites[1].get()},
       &beforeSprite},
      {"raw image",
       rawInjector,
       [&] { raw->set_texture(&before); },
       [&] { return raw->texture(); },
       {&zh, &en},
       &before},
      {"sprite renderer",
       spriteInjector,
       [&] { spriteRenderer->set_sprite(&beforeSprite); },
       [&] { return spriteRenderer->sprite(); },
       {sprites[0].get(), sprites[1].get()},
       &beforeSprite},
      {"renderer's material",
       textureInjector,
       [&] { line->material()->SetTexture("_Detail", &before); },
       [&] { return line->material()->GetTexture("_Detail"); },
       {&zh, &en},
       &before},
  };
  for (const Target& t : targets) {
    for (int index : {0, 1}) {
      // The target is reset before each injection. Without that, an injector that ignored index 1
      // would be compared with the remains of index 0, and one that wrongly wrote nothing would be
      // harder to tell apart.
      t.reset();
      t.injector.Inject(LocalizedData(index), nullptr);
      EXPECT_EQ(t.shown(), t.entries[static_cast<std::size_t>(index)]) << t.name << " " << index;
    }
    // The array has two entries, so 2 is the first index past its end. The text "1" spells a
    // usable index but is not converted into one, and the default data carries no index, so in
    // each case the target keeps its "before" asset.
    for (const LocalizedData& none : {LocalizedData(-1), LocalizedData(2),
                                      LocalizedData(std::string_view("1")), LocalizedData()}) {
      t.reset();
      t.injector.Inject(none, nullptr);
      EXPECT_EQ(t.shown(), t.before) << t.name << " keeps what it showed";
    }
  }
  // The reset, the injection and the reading go through material(), which gives the renderer its
  // own copy of `shared`. The name with "(Instance)" confirms that copy, and the empty property on
  // `shared` shows that no texture was written to the original, which other renderers could be
  // using.
  EXPECT_EQ(shared.GetTexture("_Detail"), nullptr) << "the shared material is untouched";
  EXPECT_EQ(line->material()->name(), "Shared (Instance)");
}

}  // namespace
}  // namespace CorvidFramework::test
