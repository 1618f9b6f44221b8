// The text-localizer timeline track on the engine's timeline stand-in, over the game's table:
// clips named after their text ids, the bound localizer showing a clip's text while it plays
// (following a language change at once) and cleared when it pauses, bindings that are no
// localizer, and a playing clip's frame that allocates nothing.
#include "framework/Runtime/Localization/Timeline/TextLocalizerTrack.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene/object_ops.hpp"
#include "engine/timeline/playable_director.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/Runtime/Localization/Text/TextLocalizer.hpp"
#include "framework/Runtime/Localization/Timeline/TextLocalizerPlayableAsset.hpp"
#include "framework/Runtime/Localization/Timeline/TextLocalizerPlayableBehaviour.hpp"
#include "tests/framework/Runtime/Localization/localizer_fixture.hpp"
#include "tests/support/allocation_counter.hpp"

namespace CorvidFramework::test {
namespace {

using Core::TextLocalizer;
using Core::TextLocalizerPlayableAsset;
using Core::TextLocalizerPlayableBehaviour;
using Core::TextLocalizerTrack;

class TextLocalizerTrackTest : public LocalizerTest {
 protected:
  // Every clip gets the same length, so starts spaced by that length give clips that touch: starts
  // 0.0 and 0.5 with length 0.5 cover 0 to 1 without a gap.
  static std::shared_ptr<TextLocalizerTrack> Track(
      std::initializer_list<std::pair<double, const char*>> clips, double length) {
    auto track = std::make_shared<TextLocalizerTrack>();
    for (const auto& [start, textId] : clips)
      track->AddClip(start, start + length, std::make_shared<TextLocalizerPlayableAsset>(textId));
    return track;
  }
  static alder::PlayableDirector* Director() {
    return On<alder::PlayableDirector>("Director")->GetComponent<alder::PlayableDirector>();
  }
  // Gives null when the clip's behaviour is of another type, and at() throws for a clip that does
  // not exist. The tests ask after Play.
  static TextLocalizerPlayableBehaviour* Behaviour(TextLocalizerTrack& track, std::size_t clip) {
    return dynamic_cast<TextLocalizerPlayableBehaviour*>(track.GetClips().at(clip).Behaviour());
  }
};

TEST_F(TextLocalizerTrackTest, ClipsShowTheirTextWhilePlayingAndClearTheLocalizerWhenPaused) {
  Core::Localization* local = StartModule();
  auto* text = On<alder::Text>("Title")->GetComponent<alder::Text>();
  auto* localizer = text->sceneObject()->AddComponent<TextLocalizer>();
  // The localizer has a text of its own first, so that both the takeover by the clip and the final
  // clearing are visible changes.
  localizer->textId = "UI_Start";
  Step();
  ASSERT_EQ(text->text(), "Start Game");

  const auto track = Track({{0.0, "UI_Quit"}, {0.5, "UI_Settings"}}, 0.5);
  alder::PlayableDirector* director = Director();
  director->AddTrack(track, localizer);
  director->Play();
  EXPECT_EQ(track->GetClips()[0].displayName, "UI_Quit") << "each clip under its text id";
  EXPECT_EQ(track->GetClips()[1].displayName, "UI_Settings");
  EXPECT_EQ(Behaviour(*track, 1)->textId, "UI_Settings") << "taken from the clip's asset";
  // No frame has run since Play: the first clip's text is shown by Play itself, and the clip's id
  // replaces the one set on the localizer.
  EXPECT_EQ(text->text(), "Quit");
  EXPECT_EQ(localizer->textId, "UI_Quit");

  local->ChangeLanguage("ChineseSimplified");
  // The time is now 0.25, still inside the first clip, so the new text can come only from the
  // playing clip looking it up again.
  Step(0.25f);
  EXPECT_EQ(text->text(), "退出") << "a playing clip follows the language without InjectAll";
  // 0.25 + 0.25 is exactly 0.5, where the first clip ends and the second starts. The start belongs
  // to the new clip, and the end of the old one must not wipe the text just shown.
  Step(0.25f);
  EXPECT_EQ(text->text(), "设置") << "the next clip";
  EXPECT_EQ(localizer->textId, "UI_Settings");

  // Pausing inside the second clip empties both text and id; the localizer does not go back to
  // "UI_Start".
  director->Pause();
  EXPECT_EQ(text->text(), "");
  EXPECT_EQ(localizer->textId, "");
  // With an empty id both calls must be harmless: Localize leaves the text empty and ChangeID
  // answers false without an error.
  localizer->Localize();
  EXPECT_FALSE(localizer->ChangeID(localizer->textId));
  EXPECT_EQ(text->text(), "");
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u) << "a cleared localizer logs nothing";
}

TEST_F(TextLocalizerTrackTest, ABindingThatIsNoLiveLocalizerIsLeftAlone) {
  StartModule();
  auto* text = On<alder::Text>("Plain")->GetComponent<alder::Text>();
  text->set_text("as placed");
  const auto plain = Track({{0.0, "UI_Quit"}}, 1.0);
  alder::PlayableDirector* director = Director();
  // The track is bound to the text component itself, which is no localizer, so its clip finds
  // nothing to write to.
  director->AddTrack(plain, text);

  auto* gone = On<alder::Text>("Gone")->GetComponent<alder::Text>();
  auto* localizer = gone->sceneObject()->AddComponent<TextLocalizer>();
  const auto destroyed = Track({{0.0, "UI_Quit"}}, 1.0);
  director->AddTrack(destroyed, localizer);
  director->Play();
  EXPECT_EQ(gone->text(), "Quit");
  alder::Destroy(gone->sceneObject());
  // Two frames, so that the clip also plays on after its target has been destroyed.
  Step(0.25f);
  Step(0.25f);
  // Stopping is another point where a clip would clear its localizer; here that one is already
  // gone.
  director->Stop();

  EXPECT_EQ(text->text(), "as placed");
  EXPECT_FALSE(Behaviour(*plain, 0)->textLocalizer);
  EXPECT_FALSE(Behaviour(*destroyed, 0)->textLocalizer);
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

TEST_F(TextLocalizerTrackTest, APlayingClipsFrameAllocatesNothing) {
  Core::Localization* local = StartModule();
  auto* text = On<alder::TextMesh>("Prompt")->GetComponent<alder::TextMesh>();
  auto* localizer = text->sceneObject()->AddComponent<TextLocalizer>();
  // Texts longer than any short-string buffer, in both languages.
  const auto track = Track({{0.0, "UI_Update"}}, 10.0);
  alder::PlayableDirector* director = Director();
  director->AddTrack(track, localizer);
  director->Play();
  // A first frame outside the count, so that one-time work of starting is not measured.
  Step();
  ASSERT_EQ(text->text(), "A new version is available. Update now?");
  // Changed just before counting, so the frames measured include the one that replaces the text,
  // not just frames where nothing changes.
  local->ChangeLanguage("ChineseSimplified");

  // Whole frames: the director's walk over its tracks included.
  EXPECT_EQ(alder::test::AllocationsDuring([&] {
              for (int frame = 0; frame < 10; ++frame) Step();
            }),
            0);
  // Shows that the new text really was put in during the counted frames.
  EXPECT_EQ(text->text(), "发现新版本，是否更新？");
}

}  // namespace
}  // namespace CorvidFramework::test
