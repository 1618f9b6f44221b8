// Clips and controllers in their JSON forms: read from text assets of the resource store,
// named from scene files, shared while their text lives; malformed texts refused with reasons.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/animation/animation_assets.hpp"
#include "engine/animation/animation_json.hpp"
#include "engine/assets/asset_resolver.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/sprite.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/core/scenefile/scene_files.hpp"
#include "tests/support/animation/animation_fixture.hpp"
#include "tests/support/test_files.hpp"

namespace animtest {
namespace {

using alder::LogType;
using alder::AnimationAssets::LoadClip;
using alder::AnimationAssets::LoadController;

// The curve is a straight line: both tangents equal the slope of 4, so x is 4t within a cycle. The
// event sits at the middle of the one-second cycle.
constexpr const char* kWalk = R"({
  "format": "alder-animation-clip", "version": 1, "wrap": "loop",
  "curves": [ {"path": "", "property": "localPosition.x",
               "keys": [{"time": 0, "value": 0, "outTangent": 4}, {"time": 1, "value": 4, "inTangent": 4}]} ],
  "events": [ {"time": 0.5, "function": "Step"} ] })";

constexpr const char* kHero = R"({
  "format": "alder-animator-controller", "version": 1,
  "parameters": [ {"name": "Speed", "type": "float", "default": 0.5},
                  {"name": "Jump", "type": "trigger"} ],
  "defaultState": "Walk",
  "states": [
    {"name": "Idle", "clip": null},
    {"name": "Walk", "clip": "anim/walk.clip", "speed": 2,
     "transitions": [ {"to": "Idle", "duration": 0,
                       "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]} ]} ],
  "anyStateTransitions": [ {"to": "Walk", "duration": 0.1, "canTransitionToSelf": false,
                            "conditions": [{"parameter": "Jump", "mode": "If"}]} ] })";

// Gives each test a resource folder of its own with a good clip, a good controller that uses it,
// and a text whose format name is wrong for either reader.
class AnimationAssetsTest : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    // The process id and the test name keep concurrent runs apart; clearing the folder first
    // removes what an earlier run with the same id may have left.
    root = std::filesystem::temp_directory_path() /
           ("alder-animation-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    // Tests ask for these without the last extension: "anim/walk.clip" is the file
    // anim/walk.clip.json.
    alder::test::WriteFile(root / "anim/walk.clip.json", kWalk);
    alder::test::WriteFile(root / "anim/hero.controller.json", kHero);
    alder::test::WriteFile(root / "anim/bad.controller.json", R"({"format": "alder-clip"})");
    alder::Resources::SetRoot(root.string());
    alder::InstallAssetResolver();
  }
  void TearDown() override {
    // The loaded assets go while the fixture is still up, and the folder is deleted last, when the
    // resource root no longer points at it.
    alder::Resources::UnloadAll();
    alder::Resources::SetRoot("");
    AnimationTest::TearDown();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

TEST_F(AnimationAssetsTest, ASceneFileNamesTheControllerAsAnAsset) {
  // The listener is on the same object as the animator so that the clip's Step event has a
  // receiver. The "_speed" field is the animator's playback speed, not the controller's Speed
  // parameter, though both happen to be 0.5 here.
  const auto roots = alder::SceneFiles::LoadTextInto(R"({
    "format": "alder-scene", "version": 1,
    "objects": [ { "id": 1, "name": "Hero", "components": [
      { "type": "Test.AnimationListener" },
      { "type": "Alder.Animator", "fields": { "_controller": {"asset": "anim/hero.controller"},
                                              "_speed": 0.5 } } ] } ] })",
                                                     "level");
  ASSERT_EQ(roots.size(), 1u);
  auto* animator = roots[0]->GetComponent<alder::Animator>();
  ASSERT_NE(animator, nullptr);
  // The reference in the scene file and a direct load must give the same object, not two readings
  // of one text.
  ASSERT_EQ(animator->runtimeAnimatorController(), LoadController("anim/hero.controller"));
  EXPECT_FLOAT_EQ(animator->speed(), 0.5f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
  Frames(2, 0.25f);  // speed 0.5 x state speed 2: one cycle per second
  // Two frames of 0.25 s bring the clip to time 0.5, where 4t gives 2. The event at 0.5 is reached
  // exactly, and that already counts as crossing it.
  EXPECT_NEAR(X(animator), 2.0f, 1e-5f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Hero.Step"}));
  // 0 is less than 0.1 and the transition has no duration, so a single step is enough to be fully
  // in Idle.
  animator->SetFloat("Speed", 0);
  Step(0.25f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // Idle has a null clip, so this also shows that playing a state without a clip logs nothing.
  EXPECT_EQ(logs.Count(), 0u);
}

TEST_F(AnimationAssetsTest, OneTextReadsOnceAndItsStatesShareTheClipAsset) {
  alder::AnimatorController* hero = LoadController("anim/hero.controller");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(LoadController("anim/hero.controller"), hero);
  // The resolver is asked for RuntimeAnimatorController rather than AnimatorController and must
  // still find the same object. The cast gives both sides of the comparison a common pointer type.
  EXPECT_EQ(
      static_cast<alder::Object*>(alder::ResolveAsset(
          "anim/hero.controller", alder::TypeRegistry::Get<alder::RuntimeAnimatorController>())),
      hero);
  // The name is the last part of the path, without the folder.
  EXPECT_EQ(hero->name(), "hero.controller");
  ASSERT_EQ(hero->states().size(), 2u);
  EXPECT_EQ(hero->states()[1].motion.get(), LoadClip("anim/walk.clip"));
  // Default states are kept as an index into states(): "Walk" is the second entry, hence 1.
  EXPECT_EQ(hero->defaultState(), 1);
  EXPECT_EQ(hero->anyStateTransitions().size(), 1u);
  EXPECT_FALSE(hero->anyStateTransitions()[0].canTransitionToSelf);
  // The path is already loaded as a controller, yet asking for it as a clip must not hand that
  // object back: the text is judged against the clip format, which gives null and one logged
  // error.
  EXPECT_EQ(LoadClip("anim/hero.controller"), nullptr) << "a controller's text is not a clip";
  EXPECT_TRUE(logs.Contains(LogType::Error,
                            "Animation asset 'hero.controller' could not be read: document: "
                            "'format' is not \"alder-animation-clip\""));

  // A Ref does not keep its object alive; it turns empty when the object is destroyed. The
  // controller is loaded again before the check, so an empty Ref also shows that it does not move
  // on to the new object of the same path.
  const alder::Ref<alder::AnimatorController> kept = hero;
  alder::Resources::UnloadAll();
  EXPECT_NE(LoadController("anim/hero.controller"), nullptr);
  EXPECT_FALSE(kept) << "the old text went, and what was read from it with it";
}

TEST_F(AnimationAssetsTest, AnUnreadableTextResolvesToNothing) {
  EXPECT_EQ(LoadController("anim/bad.controller"), nullptr);
  EXPECT_EQ(LoadController("anim/missing"), nullptr);
  // Exactly one error is expected for the two loads: the wrong format is logged, while a path with
  // no text behind it gives null without an error.
  EXPECT_EQ(logs.Texts(LogType::Error),
            (std::vector<std::string>{"Animation asset 'bad.controller' could not be read: "
                                      "document: 'format' is not \"alder-animator-controller\""}));
}

TEST(AnimationJson, RefusesMalformedTextsWithTheReason) {
  // Each row is one text that must be refused. The flag picks the clip or the controller reader,
  // and the reason must match in full: first the place in the document, then what is wrong there.
  struct Row {
    bool clip;
    std::string text;
    const char* reason;
  };
  // These are valid headers without their braces, so a row built on them fails for the one fault
  // it adds and not for its format or version.
  const std::string clip = R"("format": "alder-animation-clip", "version": 1)";
  const std::string controller = R"("format": "alder-animator-controller", "version": 1)";
  // Indices in the reasons count from 0, and a duplicate is blamed on the later entry: two states
  // named A give states[1]. The last row is one byte over the limit and consists of spaces, so it
  // is not JSON either; the expected reason therefore requires the size check to come before
  // parsing.
  const Row rows[] = {
      {true, "[1]", "document: not an object"},
      {true, "{", "document: not JSON"},
      {true, R"({"format": "alder-animation-clip", "version": 2})", "document: 'version' is not 1"},
      {true, "{" + clip + R"(, "wrap": "pingpong"})",
       "document: 'wrap' is neither \"loop\" nor \"clamp\""},
      {true, "{" + clip + R"(, "curves": [{"property": "color.q", "keys": []}]})",
       "curves[0]: unknown property 'color.q'"},
      {true, "{" + clip + R"(, "curves": [{"property": "color.r", "keys": [{"time": "0"}]}]})",
       "curves[0].keys[0]: 'time' is not a number"},
      {true, "{" + clip + R"(, "events": [{"time": 1}]})", "events[0]: 'function' is missing"},
      {true, "{" + clip + R"(, "sprites": [{"keys": [{"sprite": "nope"}]}]})",
       "sprites[0].keys[0]: sprite 'nope' not found"},
      {true, "{" + clip + R"(, "length": -1})", "document: 'length' is negative"},
      {true, "{" + clip + R"(, "active": {}})", "document: 'active' is not an array"},
      {false, "{" + controller + R"(, "parameters": [{"name": "a", "type": "vector"}]})",
       "parameters[0]: unknown parameter type 'vector'"},
      {false,
       "{" + controller +
           R"(, "parameters": [{"name": "a", "type": "int"}, {"name": "a", "type": "bool"}]})",
       "parameters[1]: parameter 'a' is defined twice"},
      {false, "{" + controller + R"(, "states": [{"name": "A"}, {"name": "A"}]})",
       "states[1]: state 'A' is defined twice"},
      {false, "{" + controller + R"(, "states": [{"name": "A", "clip": "walk"}]})",
       "states[0]: clip 'walk' not found"},
      {false, "{" + controller + R"(, "states": [{"name": "A", "transitions": [{"to": "B"}]}]})",
       "states[0].transitions[0]: no state 'B'"},
      {false,
       "{" + controller +
           R"(, "states": [{"name": "A"}], "anyStateTransitions": [{"to": "A", "conditions": [{"parameter": "x", "mode": "If"}]}]})",
       "anyStateTransitions[0].conditions[0]: no parameter 'x'"},
      {false,
       "{" + controller +
           R"(, "parameters": [{"name": "x", "type": "bool"}], "states": [{"name": "A"}], "anyStateTransitions": [{"to": "A", "conditions": [{"parameter": "x", "mode": "Maybe"}]}]})",
       "anyStateTransitions[0].conditions[0]: unknown condition mode 'Maybe'"},
      {false, "{" + controller + R"(, "states": [{"name": "A"}], "defaultState": "B"})",
       "document: no state 'B' for 'defaultState'"},
      {false, std::string(alder::kMaxAnimationTextBytes + 1, ' '),
       "document: larger than 4194304 bytes"},
  };
  // This lookup finds nothing, which is what the rows naming sprite "nope" and clip "walk" rely
  // on. The other rows name no asset, so it has no effect on them.
  const alder::AnimationAssetLookup none = [](std::string_view, const alder::TypeInfo&) {
    return static_cast<alder::Object*>(nullptr);
  };
  for (const Row& row : rows) {
    try {
      if (row.clip)
        alder::ReadAnimationClip(row.text, "x", none);
      else
        alder::ReadAnimatorController(row.text, "x", none);
      // Reached only if the reader accepted the text. Without this line a reader that stopped
      // refusing would pass the row unnoticed.
      ADD_FAILURE() << "read: " << row.reason;
    } catch (const alder::FormatException& e) {
      EXPECT_STREQ(e.what(), row.reason);
    }
  }
}

TEST(AnimationJson, ReadsEveryPartOfAClip) {
  alder::Sprite frame;
  // Finds the sprite only when both the name and the requested type are right, so the reader must
  // ask for "hero_1" as a Sprite. Type records are compared by address.
  const alder::AnimationAssetLookup lookup = [&](std::string_view name,
                                                 const alder::TypeInfo& type) -> alder::Object* {
    return name == "hero_1" && &type == &alder::TypeRegistry::Get<alder::Sprite>() ? &frame
                                                                                   : nullptr;
  };
  // The sprite keys and the events are listed out of time order on purpose, to check that they
  // come out sorted. The length of 2 lies beyond the latest time used, 1.5, so it can only come
  // from the "length" field.
  const auto clip = alder::ReadAnimationClip(R"({
    "format": "alder-animation-clip", "version": 1, "wrap": "clamp", "length": 2,
    "curves": [ {"path": "Body/Arm", "property": "localEulerAngles.z",
                 "keys": [{"time": 0, "value": 10, "inTangent": 1, "outTangent": 2}]} ],
    "sprites": [ {"path": "Body", "keys": [{"time": 0.5, "sprite": "hero_1"}, {"time": 0, "sprite": null}]} ],
    "active": [ {"path": "Fx", "keys": [{"time": 0.25, "active": false}]} ],
    "events": [ {"time": 1.5, "function": "Say", "string": "late", "int": 4, "float": 0.5},
                {"time": 0.5, "function": "Step"} ] })",
                                             "wave", lookup);
  EXPECT_EQ(clip->name(), "wave");
  EXPECT_EQ(clip->wrapMode(), alder::ClipWrap::Clamp);
  EXPECT_FLOAT_EQ(clip->length(), 2.0f);
  ASSERT_EQ(clip->floatCurves().size(), 1u);
  EXPECT_EQ(clip->floatCurves()[0].path, "Body/Arm");
  EXPECT_EQ(clip->floatCurves()[0].property, alder::AnimatedProperty::LocalRotationZ);
  // The Keyframe arguments are time, value, incoming tangent and outgoing tangent. The four
  // numbers differ, so a swapped pair would show.
  EXPECT_EQ(clip->floatCurves()[0].curve.keys()[0], alder::Keyframe(0, 10, 1, 2));
  ASSERT_EQ(clip->spriteCurves()[0].keys.size(), 2u);
  // The null key at time 0 was listed after the one at 0.5. Null is a valid sprite key here,
  // unlike a name that the lookup cannot find.
  EXPECT_EQ(clip->spriteCurves()[0].keys[0].sprite.get(), nullptr) << "sorted by time";
  EXPECT_EQ(clip->spriteCurves()[0].keys[1].sprite.get(), &frame);
  EXPECT_FALSE(clip->activeCurves()[0].keys[0].active);
  ASSERT_EQ(clip->events().size(), 2u);
  // Step at 0.5 now precedes Say at 1.5, so the parameters checked below belong to index 1.
  EXPECT_EQ(clip->events()[0].functionName, "Step");
  EXPECT_EQ(clip->events()[1].stringParameter, "late");
  EXPECT_EQ(clip->events()[1].intParameter, 4);
  EXPECT_FLOAT_EQ(clip->events()[1].floatParameter, 0.5f);
}

}  // namespace
}  // namespace animtest
