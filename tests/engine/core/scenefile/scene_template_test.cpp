// Templates read from scene files: asleep and hidden themselves, their clones live.
#include <string>
#include <vector>

#include "engine/core/log/log_type.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene.hpp"
#include "engine/core/scene/world.hpp"
#include "tests/support/core/scene_test_types.hpp"

namespace scenetest {
namespace {

using alder::SceneFiles;
using alder::SceneObject;
using nlohmann::json;

class TemplateTest : public SceneFileTest {
 protected:
  // Bullet (Mover, buddy: Trail's Mover) > Trail (Mover)
  static json BulletDoc() {
    // Trail names Bullet by `parent` 1, while Bullet's `buddy` points forward to id 2, an object
    // listed after it, so references can be resolved only once both objects exist.
    return Doc(json::array({
        {{"id", 1},
         {"name", "Bullet"},
         {"tag", "Shot"},
         {"components",
          {{{"type", "Test.Mover"}, {"fields", {{"buddy", {{"ref", 2}}}, {"speed", 20}}}}}}},
        {{"id", 2}, {"name", "Trail"}, {"parent", 1}, {"components", {{{"type", "Test.Mover"}}}}},
    }));
  }
};

TEST_F(TemplateTest, TheTemplateSleepsUnseenWhileItsClonesWake) {
  SceneObject* bullet = SceneFiles::LoadTemplate(BulletDoc(), "Bullet");
  ASSERT_NE(bullet, nullptr);
  EXPECT_TRUE(bullet->isTemplate());
  EXPECT_EQ(bullet->scene().handle, alder::kTemplateSceneHandle);
  ASSERT_EQ(bullet->transform()->childCount(), 1);
  SceneObject* trail = bullet->transform()->GetChild(0)->sceneObject();
  EXPECT_TRUE(trail->isTemplate());
  // A `ref` holds an object's id, yet the field ends up with that object's Mover, because `buddy`
  // is compared with a component.
  EXPECT_EQ(bullet->GetComponent<Mover>()->buddy.get(), trail->GetComponent<Mover>());
  EXPECT_TRUE(g_events.empty()) << "a template never wakes";
  // Lookups by name, by tag and by type all pass over templates, the last one even with `true` as
  // its argument.
  EXPECT_EQ(SceneObject::Find("Bullet"), nullptr);
  EXPECT_EQ(SceneObject::FindWithTag("Shot"), nullptr);
  EXPECT_EQ(alder::FindObjectOfType<Mover>(true), nullptr);

  SceneObject* clone = alder::Instantiate(*bullet);
  EXPECT_EQ(clone->name(), "Bullet(Clone)");
  EXPECT_FALSE(clone->isTemplate());
  // The parent gets both Awake and OnEnable before its child gets either, and only the root's name
  // gains "(Clone)".
  EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Bullet(Clone)", "OnEnable Bullet(Clone)",
                                                "Awake Trail", "OnEnable Trail"}));
  Mover* cloneMover = clone->GetComponent<Mover>();
  EXPECT_EQ(cloneMover->speed, 20);
  // The value compared was captured during Awake, so references must be redirected to the cloned
  // child before the first Awake runs.
  EXPECT_EQ(cloneMover->buddyAtAwake, clone->transform()->GetChild(0)->GetComponent<Mover>())
      << "the clone's reference follows the clone";
  EXPECT_EQ(SceneObject::FindWithTag("Shot"), clone);
  EXPECT_FALSE(bullet->GetComponent<Mover>()->IsAwake());
  EXPECT_FALSE(trail->GetComponent<Mover>()->IsAwake());
}

TEST_F(TemplateTest, ASceneReachesATemplateThroughTheAssetResolver) {
  SceneObject* bullet = SceneFiles::LoadTemplate(BulletDoc(), "Bullet");
  // The handle is copied into the resolver's closure, so the resolver answers from its own Ref and
  // not from this local.
  alder::Ref<SceneObject> keep = bullet;
  SceneFiles::SetAssetResolver(
      [keep](std::string_view name, const alder::TypeInfo&) -> alder::Object* {
        return name == "Bullet" ? keep.get() : nullptr;
      });
  const json level = Doc(json::array(
      {{{"name", "Gun"},
        {"components",
         {{{"type", "Test.Mover"}, {"fields", {{"bullet", {{"asset", "Bullet"}}}}}}}}}}));
  SceneObject* gun = SceneFiles::LoadInto(level, "Level").at(0);
  // An asset reference yields the template itself, the same pointer, and makes no clone.
  EXPECT_EQ(gun->GetComponent<Mover>()->bullet.get(), bullet);
  EXPECT_EQ(logs.Count(), 0u);
}

TEST_F(TemplateTest, ATemplateNeedsExactlyOneRoot) {
  struct Case {
    const char* what;
    json objects;
    std::string error;
  };
  const Case cases[] = {
      {"two roots", json::array({{{"name", "A"}}, {{"name", "B"}}}),
       "Template file 'Bullet': a template needs exactly one root object, found 2"},
      {"no object", json::array(),
       "Template file 'Bullet': a template needs exactly one root object, found 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case compares the whole list of errors, so messages left from the case before would
    // fail it.
    logs.Clear();
    EXPECT_EQ(SceneFiles::LoadTemplate(Doc(c.objects), "Bullet"), nullptr);
    EXPECT_EQ(logs.Texts(alder::LogType::Error), std::vector<std::string>{c.error});
    // A refused file leaves nothing behind: with two roots, neither A nor B may remain in the
    // world.
    EXPECT_TRUE(engine().world().objects().empty());
  }
  logs.Clear();
  // The text is one byte long, so the parser hits the end of input at position 2, counting from 1.
  EXPECT_EQ(SceneFiles::LoadTemplateText("{", "Bullet"), nullptr);
  EXPECT_EQ(logs.Texts(alder::LogType::Error),
            std::vector<std::string>{"Template file 'Bullet': invalid JSON at byte 2"});
}

}  // namespace
}  // namespace scenetest
