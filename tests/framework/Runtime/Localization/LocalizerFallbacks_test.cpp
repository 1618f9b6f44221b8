// What a localizer does when it has nothing to write or nowhere to write it: no target on its
// object, per-language arrays shorter than the language list, a current language with no
// column (index -1), no localization module. In each case it leaves its object as it was, reads
// nothing out of range and throws nothing, through wake-up, first frame, InjectAll and
// destruction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/audio_clip.hpp"
#include "engine/assets/sprite.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/Runtime/Localization/Audio/AudioLocalizer.hpp"
#include "framework/Runtime/Localization/Image/ImageLocalizer.hpp"
#include "framework/Runtime/Localization/Text/TextLocalizer.hpp"
#include "tests/framework/Runtime/Localization/localizer_fixture.hpp"

namespace CorvidFramework::test {
namespace {

class LocalizerFallbackTest : public LocalizerTest {
 protected:
  void SetUp() override {
    LocalizerTest::SetUp();
    alder::AudioDevice::OpenLoopback(48000);
    for (int i = 0; i < 2; ++i) {
      sprites.push_back(std::make_unique<alder::Sprite>());
      clips.push_back(
          std::make_unique<alder::AudioClip>("clip", 1, 48000, std::vector<float>(48000, 0.25f)));
    }
  }

  // A text, an image and an audio localizer, each on its own object with its target (or, with
  // `targets` false, with a component of another kind), arrays of `entries` entries.
  struct Scene {
    alder::Text* text = nullptr;
    alder::Image* image = nullptr;
    alder::AudioSource* audio = nullptr;
    std::vector<alder::SceneObject*> objects;
  };
  Scene Build(bool targets, std::size_t entries) {
    Scene scene;
    alder::SceneObject* t = On<>("TextLocalized");
    alder::SceneObject* i = On<>("ImageLocalized");
    alder::SceneObject* a = On<>("AudioLocalized");
    scene.objects = {t, i, a};
    if (targets) {
      scene.text = t->AddComponent<alder::Text>();
      scene.image = i->AddComponent<alder::Image>();
      scene.audio = a->AddComponent<alder::AudioSource>();
    } else {
      // Components of other kinds, which no localizer writes into.
      scene.text = i->AddComponent<alder::Text>();
      scene.image = a->AddComponent<alder::Image>();
      t->AddComponent<alder::RawImage>();
    }
    scene.text->set_text("as placed");
    scene.image->set_sprite(&placedSprite);
    if (scene.audio) scene.audio->set_clip(&placedClip);

    t->AddComponent<Core::TextLocalizer>()->textId = "UI_Start";
    auto* image = i->AddComponent<Core::ImageLocalizer>();
    auto* audio = a->AddComponent<Core::AudioLocalizer>();
    for (std::size_t n = 0; n < entries; ++n) {
      image->sprites.emplace_back(sprites[n].get());
      audio->clips.emplace_back(clips[n].get());
    }
    return scene;
  }
  void ExpectAsPlaced(const Scene& scene, const std::string& what) {
    EXPECT_EQ(scene.image->sprite(), &placedSprite) << what;
    if (scene.audio) {
      EXPECT_EQ(scene.audio->clip(), &placedClip) << what;
      EXPECT_FALSE(scene.audio->isPlaying()) << what;
    }
  }
  // Every localizer of the scene localized once more, as the module's InjectAll would.
  static void LocalizeAll(const Scene& scene) {
    for (alder::SceneObject* object : scene.objects)
      object->GetComponent<Core::LocalizerBase>()->Localize();
  }

  alder::Sprite placedSprite;
  alder::AudioClip placedClip{"placed", 1, 48000, std::vector<float>(4800, 0.5f)};
  std::vector<std::unique_ptr<alder::Sprite>> sprites;
  std::vector<std::unique_ptr<alder::AudioClip>> clips;
};

TEST_F(LocalizerFallbackTest, WithoutTheModuleALocalizerStaysUnregisteredAndDoesNothing) {
  const Scene scene = Build(true, 2);
  Step();
  LocalizeAll(scene);
  EXPECT_EQ(scene.text->text(), "as placed");
  ExpectAsPlaced(scene, "no module");
  for (alder::SceneObject* object : scene.objects) alder::Destroy(object);
  Step();
  // The module center's own line for a module asked for before it exists; nothing else.
  for (const std::string& line : log.Texts(alder::LogType::Error))
    EXPECT_EQ(line, "模块 CorvidFramework.Core.Localization 未创建。");
  EXPECT_EQ(log.Count(alder::LogType::Error), 12u) << "woken, started, localized, destroyed";
  EXPECT_EQ(log.Count(), 12u);
  EXPECT_EQ(Core::Localization::Instance(), nullptr);
}

TEST_F(LocalizerFallbackTest, NoTargetShortArraysOrNoLanguageLeaveTheObjectAsPlaced) {
  Core::Localization* local = StartModule();
  struct Case {
    const char* what;
    bool targets;
    std::size_t entries;
    const char* language;  // the current language's name while the scene runs
    bool textShown;        // the text localizer has no arrays: it shows its text
  };
  const Case cases[] = {
      {"no target on the object", false, 2, "English", false},
      {"arrays shorter than the language list", true, 1, "English", true},
      {"no arrays at all", true, 0, "English", true},
      {"a current language no column matches", true, 2, "Klingon", false},
  };
  for (const Case& c : cases) {
    log.Clear();
    local->set_CurrentLanguageName(c.language);
    const Scene scene = Build(c.targets, c.entries);
    Step();
    local->InjectAll();
    LocalizeAll(scene);
    EXPECT_EQ(scene.text->text(), c.textShown ? "Start Game" : "as placed") << c.what;
    ExpectAsPlaced(scene, c.what);
    for (alder::SceneObject* object : scene.objects) alder::Destroy(object);
    Step();
    EXPECT_TRUE(local->Localizers().empty()) << c.what;
    if (std::string(c.language) == "Klingon") {
      for (const std::string& line : log.Texts(alder::LogType::Error))
        EXPECT_EQ(line, "不可用的语言名称: Klingon");
    } else {
      EXPECT_EQ(log.Count(alder::LogType::Error), 0u) << c.what;
    }
  }
}

}  // namespace
}  // namespace CorvidFramework::test
