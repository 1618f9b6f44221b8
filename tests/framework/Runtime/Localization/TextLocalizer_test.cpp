// Text localizers in a scene over the game's table: the text shown before the first frame, the
// target chosen, language switches through InjectAll, unknown ids, and the registry kept by
// wake-up and destruction.
#include "framework/Runtime/Localization/Text/TextLocalizer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/sprite.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scenefile/scene_files.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/Runtime/Localization/Image/ImageLocalizer.hpp"
#include "framework/Runtime/Localization/Text/TextMeshInjector.hpp"
#include "framework/Runtime/Localization/Text/UITextInjector.hpp"
#include "tests/framework/Runtime/Localization/localizer_fixture.hpp"

namespace loc_text_test {
// Notes the UI text of its object on its first frame.
class FirstFrameProbe : public alder::ActorBehaviour {
 public:
  // A starting value no localizer would show, so a probe that never ran is not mistaken for one
  // that saw an empty text.
  std::string seen = "(no frame yet)";

 protected:
  void Update() override {
    // Keeps the first frame's text; later frames do not overwrite it. The object must carry a UI
    // text, as the result is used without a null check.
    if (!_done) seen = GetComponent<alder::Text>()->text();
    _done = true;
  }

 private:
  bool _done = false;
};
}  // namespace loc_text_test

ALDER_TYPE(loc_text_test::FirstFrameProbe, alder::ActorBehaviour, "LocTextTest.FirstFrameProbe");

namespace CorvidFramework::test {
namespace {

using Core::TextLocalizer;

class TextLocalizerTest : public LocalizerTest {
 protected:
  // The id is set after AddComponent, so the component has already woken with an empty id. Its
  // text can therefore appear no earlier than the start of the next frame.
  static TextLocalizer* Localizer(alder::SceneObject* object, std::string textId) {
    auto* localizer = object->AddComponent<TextLocalizer>();
    localizer->textId = std::move(textId);
    return localizer;
  }
};

TEST_F(TextLocalizerTest, ShowsItsTextBeforeTheFirstFrameThroughTheFirstTargetFound) {
  Core::Localization* local = StartModule();
  alder::SceneObject* ui = On<alder::Text, loc_text_test::FirstFrameProbe>("UI");
  // Added after the probe, so the order of components gives the localizer no head start; its text
  // must still be in place before the probe's Update.
  TextLocalizer* uiLocalizer = Localizer(ui, "UI_Start");
  alder::SceneObject* mesh = On<alder::TextMesh>("Mesh");
  TextLocalizer* meshLocalizer = Localizer(mesh, "UI_Quit");
  // A text mesh comes first, whatever the order on the object.
  alder::SceneObject* both = On<alder::Text, alder::TextMesh>("Both");
  // The UI text was added first, yet the text mesh is taken, and the UI text must stay empty after
  // the frame.
  TextLocalizer* bothLocalizer = Localizer(both, "UI_Cancel");
  alder::SceneObject* blank = On<alder::Text>("Blank");
  blank->GetComponent<alder::Text>()->set_text("as placed");
  Localizer(blank, "");

  // No frame has run yet: the injector is chosen on waking, from the components already on the
  // object, so a target has to be added before its localizer.
  EXPECT_TRUE(dynamic_cast<Core::UITextInjector*>(uiLocalizer->injector.get()));
  EXPECT_TRUE(dynamic_cast<Core::TextMeshInjector*>(meshLocalizer->injector.get()));
  EXPECT_TRUE(dynamic_cast<Core::TextMeshInjector*>(bothLocalizer->injector.get()));
  // The localizer with the empty id counts as well, since registration does not depend on the id.
  EXPECT_EQ(local->Localizers().size(), 4u) << "each registered when it woke";
  EXPECT_EQ(ui->GetComponent<alder::Text>()->text(), "") << "nothing shown before the first frame";

  Step();
  // Read inside the first Update, which is stricter than looking after Step: a text set later in
  // the same frame would fail here.
  EXPECT_EQ(ui->GetComponent<loc_text_test::FirstFrameProbe>()->seen, "Start Game");
  EXPECT_EQ(mesh->GetComponent<alder::TextMesh>()->text(), "Quit");
  EXPECT_EQ(both->GetComponent<alder::TextMesh>()->text(), "Cancel");
  EXPECT_EQ(both->GetComponent<alder::Text>()->text(), "");
  EXPECT_EQ(blank->GetComponent<alder::Text>()->text(), "as placed") << "an empty id shows nothing";
  EXPECT_EQ(log.Count(), 0u) << "and logs nothing";

  alder::Destroy(mesh);
  // The registry is checked after a frame, once the destruction has been carried out: 4 less the
  // mesh's one leaves 3.
  Step();
  EXPECT_EQ(local->Localizers().size(), 3u) << "unregistered when destroyed";
}

TEST_F(TextLocalizerTest, ALanguageChangeShowsOnlyOnceEveryLocalizerIsReLocalized) {
  Core::Localization* local = StartModule();
  auto* title = On<alder::Text>("Title")->GetComponent<alder::Text>();
  Localizer(title->sceneObject(), "UI_Start");
  auto* prompt = On<alder::TextMesh>("Prompt")->GetComponent<alder::TextMesh>();
  Localizer(prompt->sceneObject(), "UI_Update");
  Step();
  ASSERT_EQ(title->text(), "Start Game");

  local->ChangeLanguage("ChineseSimplified");
  // A whole frame passes to show that localizers do not poll the language; the old text stays
  // until they are told.
  Step();
  EXPECT_EQ(title->text(), "Start Game") << "ChangeLanguage alone re-localizes nothing";
  // Takes effect at once, without a frame, and for both kinds of target.
  local->InjectAll();
  EXPECT_EQ(title->text(), "开始游戏");
  EXPECT_EQ(prompt->text(), "发现新版本，是否更新？");

  local->ChangeLanguage("English");
  local->InjectAll();
  EXPECT_EQ(title->text(), "Start Game");
  EXPECT_EQ(prompt->text(), "A new version is available. Update now?");
  // English is index 1 and the last of two, so the next language wraps round to index 0. The name
  // of the language now active is returned.
  EXPECT_EQ(local->ActivateNextLanguage(), "ChineseSimplified");
  EXPECT_EQ(title->text(), "开始游戏") << "stepping re-localizes at once";
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

TEST_F(TextLocalizerTest, AnUnknownIdIsLoggedAndChangesNothingWhileClearEmptiesTheText) {
  StartModule();
  auto* title = On<alder::Text>("Title")->GetComponent<alder::Text>();
  TextLocalizer* localizer = Localizer(title->sceneObject(), "UI_Start");
  Step();

  // The id is looked up before it is stored: on failure the old id and text both stay, so a later
  // InjectAll still works with a valid id.
  EXPECT_FALSE(localizer->ChangeID("absent"));
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "Text ID: absent 不可用。"));
  EXPECT_EQ(localizer->textId, "UI_Start");
  EXPECT_EQ(title->text(), "Start Game");
  log.Clear();
  EXPECT_FALSE(localizer->ChangeID(""));
  EXPECT_EQ(log.Count(), 0u) << "an empty id is not looked up";

  // A known id is stored and shown within the call, with no frame in between.
  EXPECT_TRUE(localizer->ChangeID("UI_Quit"));
  EXPECT_EQ(localizer->textId, "UI_Quit");
  EXPECT_EQ(title->text(), "Quit");
  localizer->Clear();
  EXPECT_EQ(localizer->textId, "");
  EXPECT_EQ(title->text(), "");
  // After Clear the localizer holds an empty id, and passing that back is refused quietly, just as
  // the literal "" was above.
  EXPECT_FALSE(localizer->ChangeID(localizer->textId));
  EXPECT_EQ(log.Count(), 0u);
}

// Localizers are placed and filled in the scenes: their fields are read from a scene file.
TEST_F(TextLocalizerTest, PlacedInASceneFileTheyShowTheirValuesOnTheFirstFrame) {
  Core::Localization* local = StartModule();
  // Two empty sprites suffice, since the test compares them by address. As locals they must
  // outlive the resolver that refers to them.
  alder::Sprite chinese, english;
  alder::SceneFiles::SetAssetResolver(
      [&](std::string_view name, const alder::TypeInfo&) -> alder::Object* {
        // An unknown asset name resolves to null, which would show up as a wrong sprite below.
        return name == "flag_zh" ? &chinese : name == "flag_en" ? &english : nullptr;
      });
  const auto roots = alder::SceneFiles::LoadTextInto(R"({"format":"alder-scene","version":1,
    "objects":[
      {"name":"Title","components":[{"type":"Alder.Text"},
        {"type":"CorvidFramework.Core.TextLocalizer","fields":{"textId":"UI_Settings"}}]},
      {"name":"Flag","components":[{"type":"Alder.Image"},
        {"type":"CorvidFramework.Core.ImageLocalizer",
         "fields":{"sprites":[{"asset":"flag_zh"},{"asset":"flag_en"}]}}]}]})",
                                                     "Menu");
  // The sprites have been resolved by the load, so the resolver can go. Left in place it would
  // keep references to this test's locals.
  alder::SceneFiles::SetAssetResolver(nullptr);
  ASSERT_EQ(roots.size(), 2u);
  // Text and image localizers share one registry, so one InjectAll reaches both.
  EXPECT_EQ(local->Localizers().size(), 2u);
  Step();
  EXPECT_EQ(roots[0]->GetComponent<alder::Text>()->text(), "Settings");
  // The sprites are matched to languages by position: English is index 1, so "flag_en", the second
  // entry, is shown. Reordering either list would show the wrong picture.
  EXPECT_EQ(roots[1]->GetComponent<alder::Image>()->sprite(), &english);
  // The scene file does not give this field, so it must keep its default through loading.
  EXPECT_EQ(roots[1]->GetComponent<Core::ImageLocalizer>()->propertyName, "_MainTex");

  local->ChangeLanguage("ChineseSimplified");
  // Index 0 is now current: the first sprite and the Chinese text are expected without another
  // frame.
  local->InjectAll();
  EXPECT_EQ(roots[0]->GetComponent<alder::Text>()->text(), "设置");
  EXPECT_EQ(roots[1]->GetComponent<alder::Image>()->sprite(), &chinese);
  EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
}  // namespace CorvidFramework::test
