// Writing scene objects and reading them back, and how a loaded scene wakes up.
#include <string>
#include <vector>

#include "engine/core/log/log_type.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_manager.hpp"
#include "tests/support/core/scene_test_types.hpp"

namespace scenetest {

// A value type with neither a codec nor a registration: its field cannot be written.
struct Opaque {
  int secret = 0;
};
// Pairs a field that can be written with one that cannot, to show that the second does not cost
// the first.
class WithOpaque : public alder::Component {
 public:
  int kept = 4;
  Opaque blob;
};
// Never registered.
class Unlisted : public alder::Component {};

}  // namespace scenetest

// blob is registered although its type has no codec, which is how the writer comes to meet a field
// that it has to leave out.
ALDER_TYPE(scenetest::WithOpaque, alder::Component, "Test.WithOpaque", fields(kept, blob));

namespace scenetest {
namespace {

using alder::Quaternion;
using alder::Ref;
using alder::SceneFiles;
using alder::SceneObject;
using alder::Vector3;
using nlohmann::json;

// Equality without a tolerance: a float widened to the double of a JSON number and narrowed again
// is unchanged, so any difference is a real loss.
void ExpectSameVector(const Vector3& actual, const Vector3& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

class RoundTripTest : public SceneFileTest {
 protected:
  // Hero (Mover) > Gun (inactive; disabled Mover, Marker); Enemy (Marker); plus Stranger, which
  // is not written.
  void BuildOriginals() {
    hero = SceneObject::CreateWith<Mover>("Hero");
    gun = SceneObject::CreateWith<Mover, Marker>("Gun");
    enemy = SceneObject::CreateWith<Marker>("Enemy");
    stranger = SceneObject::Create("Stranger");
    // Set before the positions below, which are thus local to Hero in Gun's case.
    gun->transform()->SetParent(hero->transform(), false);

    hero->set_tag("Player");
    hero->set_layer(8);
    hero->transform()->set_localPosition({0.1f, -2.5f, 1e-7f});
    hero->transform()->set_localRotation(Quaternion::Euler(10, 20, 30));
    hero->transform()->set_localScale({2, 2, 1});
    gun->transform()->set_localPosition({1, 0, 0});

    Mover& h = *hero->GetComponent<Mover>();
    Mover& g = *gun->GetComponent<Mover>();
    h.speed = 5.5f;
    h.lives = -7;
    h.label = "say \"hi\"\n";
    // 0.3 and a third have no exact binary form, so rounding to a few decimals on the way would
    // show in the exact comparison.
    h.offset = {0.3f, 1.0f / 3.0f, -4};
    h.turn = Quaternion::Euler(0, 90, 0);
    h.tint = {0.25f, 0.5f, 0.75f, 0.1f};
    // Hero's buddy points forward to Gun's Mover and Gun's points back, so the pair cannot be
    // linked by reading the objects once in order.
    h.buddy = &g;
    h.target = enemy;
    h.anchor = gun->transform();
    h.sprite = MakeSprite("hero");
    h.bullet = stranger;  // outside the written set and unnamed: written as null
    // Another object's component, a null in the middle and the owner itself: the list must keep
    // its length and its order.
    h.squad = {&g, nullptr, &h};
    g.buddy = &h;
    g.set_enabled(false);
    gun->GetComponent<Marker>()->value = 42;
    enemy->GetComponent<Marker>()->value = -1;
    gun->SetActive(false);
  }

  // Names the sprites; scene objects outside the set stay unnamed.
  static std::optional<std::string> NameSprites(const alder::Object* o) {
    if (dynamic_cast<const Sprite*>(o)) return o->name();
    // For an object without a name the writer puts null, as happens to Hero's bullet.
    return std::nullopt;
  }

  // These four are null until BuildOriginals runs, so each test of this fixture calls it first.
  SceneObject* hero = nullptr;
  SceneObject* gun = nullptr;
  SceneObject* enemy = nullptr;
  SceneObject* stranger = nullptr;
};

TEST_F(RoundTripTest, WriteThenReadReproducesTheHierarchyAndEveryValue) {
  BuildOriginals();
  ResolveSprites();
  // Ids are handed out by traversal and not taken from the live objects, which is why writing the
  // copy at the end can give this same document again.
  const json written = SceneFiles::Write({hero, enemy}, &RoundTripTest::NameSprites);
  // The originals are still in the scene, so there are now two Heroes, and a reference that landed
  // on the wrong one fails the pointer checks below.
  std::vector<SceneObject*> roots = SceneFiles::LoadInto(written, "Copy");

  ASSERT_EQ(roots.size(), 2u);
  SceneObject* hero2 = roots[0];
  SceneObject* enemy2 = roots[1];
  ASSERT_NE(hero2, hero) << "a load makes new objects";
  EXPECT_EQ(hero2->name(), "Hero");
  EXPECT_EQ(enemy2->name(), "Enemy");
  ASSERT_EQ(hero2->transform()->childCount(), 1);
  SceneObject* gun2 = hero2->transform()->GetChild(0)->sceneObject();
  EXPECT_EQ(gun2->name(), "Gun");

  EXPECT_EQ(hero2->tag(), "Player");
  EXPECT_EQ(hero2->layer(), 8);
  // Gun's tag was never set, so it has to come back as the default and not pick up Hero's.
  EXPECT_EQ(gun2->tag(), "Untagged");
  EXPECT_TRUE(hero2->activeInHierarchy());
  EXPECT_FALSE(gun2->activeSelf());
  ExpectSameVector(hero2->transform()->localPosition(), hero->transform()->localPosition());
  ExpectSameVector(hero2->transform()->localScale(), {2, 2, 1});
  const Quaternion r = hero2->transform()->localRotation(), r0 = hero->transform()->localRotation();
  EXPECT_EQ(r.x, r0.x);
  EXPECT_EQ(r.y, r0.y);
  EXPECT_EQ(r.z, r0.z);
  EXPECT_EQ(r.w, r0.w);
  ExpectSameVector(gun2->transform()->localPosition(), {1, 0, 0});

  Mover* h = hero2->GetComponent<Mover>();
  Mover* g = gun2->GetComponent<Mover>();
  ASSERT_NE(h, nullptr);
  ASSERT_NE(g, nullptr);
  ASSERT_NE(gun2->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(gun2->GetComponent<Marker>()->value, 42);
  EXPECT_EQ(enemy2->GetComponent<Marker>()->value, -1);
  EXPECT_EQ(h->speed, 5.5f);
  EXPECT_EQ(h->lives, -7);
  EXPECT_EQ(h->label, "say \"hi\"\n");
  ExpectSameVector(h->offset, {0.3f, 1.0f / 3.0f, -4});
  EXPECT_EQ(h->turn.y, hero->GetComponent<Mover>()->turn.y);
  EXPECT_EQ(h->turn.w, hero->GetComponent<Mover>()->turn.w);
  EXPECT_EQ(h->tint.b, 0.75f);
  EXPECT_EQ(h->tint.a, 0.1f);
  EXPECT_TRUE(h->enabled());
  // Gun's inactive object and its disabled Mover are separate switches, checked here and through
  // activeSelf above.
  EXPECT_FALSE(g->enabled());

  // References land on the loaded objects, never on the originals.
  EXPECT_EQ(h->buddy.get(), g);
  EXPECT_EQ(g->buddy.get(), h);
  EXPECT_EQ(h->target.get(), enemy2);
  EXPECT_EQ(h->anchor.get(), gun2->transform());
  EXPECT_EQ(h->sprite.get(), hero->GetComponent<Mover>()->sprite.get())
      << "the asset is the same object";
  EXPECT_FALSE(h->bullet.IsAssigned()) << "an unnamed outside object is written as null";
  ASSERT_EQ(h->squad.size(), 3u);
  EXPECT_EQ(h->squad[0].get(), g);
  EXPECT_FALSE(h->squad[1].IsAssigned());
  EXPECT_EQ(h->squad[2].get(), h);

  EXPECT_EQ(logs.Count(alder::LogType::Error), 0u);
  EXPECT_EQ(logs.Count(alder::LogType::Warning), 0u);
  // Whatever the checks above missed would show as a difference here.
  EXPECT_EQ(SceneFiles::Write(roots, &RoundTripTest::NameSprites), written);
}

TEST_F(RoundTripTest, WriterNumbersInTraversalOrderAndWritesEachObjectOnce) {
  BuildOriginals();
  // Gun is below Hero: listed again, it is still written once, under Hero.
  const json written = SceneFiles::Write({gun, hero, hero, nullptr});
  const json& objects = written.at("objects");
  // Four entries were passed in, but the repeated Hero, the null and the Gun already below Hero
  // add nothing: Hero and Gun remain.
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(written.at("format"), "alder-scene");
  EXPECT_EQ(written.at("version"), 1);
  EXPECT_EQ(objects[0].at("id"), 1);
  EXPECT_EQ(objects[0].at("name"), "Hero");
  EXPECT_FALSE(objects[0].contains("parent"));
  // Objects and components share one counter: Hero is 1, its Mover 2, Gun 3, Gun's Mover 4. The
  // transform is not listed among the components and takes no number.
  EXPECT_EQ(objects[0].at("components")[0].at("id"), 2);
  EXPECT_EQ(objects[1].at("id"), 3);
  EXPECT_EQ(objects[1].at("parent"), 1);
  EXPECT_EQ(objects[1].at("components")[0].at("id"), 4);
  EXPECT_EQ(objects[1].at("components")[1].at("type"), "Test.Marker");
  EXPECT_FALSE(objects[1].at("components")[1].contains("enabled"))
      << "only behaviours have the switch";
  const json& heroFields = objects[0].at("components")[0].at("fields");
  // 4 is the id of Gun's Mover itself, not of Gun, because buddy refers to the component.
  EXPECT_EQ(heroFields.at("buddy"), json({{"ref", 4}}));
  EXPECT_EQ(heroFields.at("anchor"), json({{"ref", 3}})) << "a transform is named by its object";
  EXPECT_EQ(heroFields.at("target"), nullptr) << "Enemy is not in the written set";
  EXPECT_EQ(heroFields.at("sprite"), nullptr) << "no namer set";
}

TEST_F(SceneFileTest, WriterLeavesOutWhatItCannotWriteAndSaysSo) {
  // The unregistered component comes first, so a number wasted on it would push the id of the
  // second one from 2 to 3.
  SceneObject* box = SceneObject::CreateWith<Unlisted, WithOpaque>("Box");
  const json written = SceneFiles::Write({box});
  EXPECT_EQ(logs.Texts(alder::LogType::Error),
            (std::vector<std::string>{"Scene writer: component type 'scenetest::Unlisted' on "
                                      "object 'Box' is not registered; it is left out",
                                      "Scene writer: field 'blob' of component 'Test.WithOpaque' "
                                      "on object 'Box' cannot be written; it is left "
                                      "out"}));
  const json& components = written.at("objects").at(0).at("components");
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(components[0].at("type"), "Test.WithOpaque");
  EXPECT_EQ(components[0].at("id"), 2) << "the left-out component takes no id";
  // blob is missing altogether, not written as null.
  EXPECT_EQ(components[0].at("fields"), json({{"kept", 4}}));
}

TEST_F(SceneFileTest, AwakeRunsOncePerComponentInFileOrderWithReferencesAlreadySet) {
  // nlohmann's json turns a braced list of pairs that begin with a string into an object, so the
  // extra pair of braces around each component is what makes "components" an array of one. A's
  // buddy names id 6, which is in the last object; B's names id 2, back in A, and its type is
  // given by the short name "Mover".
  const json doc = Doc(json::array({
      {{"id", 1},
       {"name", "A"},
       {"components",
        {{{"id", 2},
          {"type", "Test.Mover"},
          {"fields", {{"buddy", {{"ref", 6}}}, {"speed", 9}}}}}}},
      {{"id", 3},
       {"name", "B"},
       {"parent", 1},
       {"components",
        {{{"type", "Mover"}, {"enabled", false}, {"fields", {{"buddy", {{"ref", 2}}}}}}}}},
      {{"id", 4}, {"name", "Off"}, {"active", false}, {"components", {{{"type", "Test.Mover"}}}}},
      {{"id", 5}, {"name", "C"}, {"components", {{{"id", 6}, {"type", "Test.Mover"}}}}},
  }));
  Ref<SceneObject> earlier = SceneObject::CreateWith<Mover>("Earlier");
  // Drops the events of Earlier's Mover, which woke before the load.
  g_events.clear();

  std::vector<SceneObject*> roots = SceneFiles::LoadInto(doc, "Level");

  // A disabled behaviour on an active object still gets Awake but no OnEnable. On an inactive
  // object it gets neither.
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"Awake A", "OnEnable A", "Awake B", "Awake C", "OnEnable C"}))
      << "B's Mover is disabled, Off is inactive";
  ASSERT_EQ(roots.size(), 3u);
  SceneObject* a = roots[0];
  SceneObject* c = roots[2];
  Mover* aMover = a->GetComponent<Mover>();
  // buddyAtAwake holds what Awake saw. C comes last in the file, so A can see its Mover only if
  // every object is built and linked before the first Awake.
  EXPECT_EQ(aMover->buddyAtAwake, c->GetComponent<Mover>()) << "a reference forward in the file";
  EXPECT_EQ(aMover->speedAtAwake, 9);
  EXPECT_EQ(a->transform()->GetChild(0)->GetComponent<Mover>()->buddyAtAwake, aMover);
  EXPECT_EQ(roots[1]->name(), "Off");
  // The component exists on the inactive object; just its waking is put off.
  EXPECT_FALSE(roots[1]->GetComponent<Mover>()->IsAwake());
  EXPECT_EQ(a->scene(), alder::SceneManager::GetActiveScene());
  EXPECT_TRUE(earlier) << "loading into a scene keeps what is there";

  Step();
  EXPECT_TRUE(aMover->HasStarted()) << "loaded behaviours start with the next frame";
  // Activating Off is what enables its Mover, and that is then the latest event in the list.
  roots[1]->SetActive(true);
  EXPECT_EQ(g_events.back(), "OnEnable Off") << "an inactive object wakes when activated";
}

TEST_F(SceneFileTest, MissingKeysTakeTheirDefaultsAndEulerGivesTheRotation) {
  // Plain gives nothing but its name. Turned gives one axis each of euler and position, and the
  // axes left out count as 0: y of 2 alone becomes (0, 2, 0).
  const json doc = Doc(json::array({
      {{"name", "Plain"}},
      {{"name", "Turned"}, {"transform", {{"euler", {{"z", 90}}}, {"position", {{"y", 2}}}}}},
  }));
  std::vector<SceneObject*> roots = SceneFiles::LoadInto(doc, "Level");
  ASSERT_EQ(roots.size(), 2u);
  SceneObject* plain = roots[0];
  EXPECT_EQ(plain->tag(), "Untagged");
  EXPECT_EQ(plain->layer(), 0);
  EXPECT_TRUE(plain->activeInHierarchy());
  EXPECT_EQ(plain->GetComponentCount(), 1u) << "only the transform";
  ExpectSameVector(plain->transform()->localPosition(), Vector3::zero());
  ExpectSameVector(plain->transform()->localScale(), Vector3::one());
  EXPECT_EQ(plain->transform()->localRotation(), Quaternion::identity());
  EXPECT_EQ(roots[1]->transform()->localRotation(), Quaternion::Euler(0, 0, 90));
  ExpectSameVector(roots[1]->transform()->localPosition(), {0, 2, 0});
  // Leaving out an optional key is no mistake, so not even a warning is expected.
  EXPECT_EQ(logs.Count(), 0u);
}

TEST_F(SceneFileTest, ReferencesFollowTheWantedType) {
  ResolveSprites();
  MakeSprite("hero");
  // A reference is fitted to the type of its field. ref 3 is object B, and gives B's Mover for
  // buddy but B's transform for anchor; ref 4 is that Mover, and gives B itself for target.
  const json doc = Doc(json::array({
      {{"id", 1},
       {"name", "A"},
       {"components",
        {{{"id", 2},
          {"type", "Test.Mover"},
          {"fields",
           {{"buddy", {{"ref", 3}}},   // an object, for a Mover: its Mover
            {"target", {{"ref", 4}}},  // a component, for an object: its object
            {"anchor", {{"ref", 3}}},  // an object, for a Transform
            {"sprite", {{"asset", "hero"}}},
            {"bullet", {{"asset", "hero"}}},  // a sprite is no SceneObject
            {"squad", {{{"ref", 3}}, {{"ref", 1}}}}}}}}}},
      {{"id", 3}, {"name", "B"}, {"components", {{{"id", 4}, {"type", "Test.Mover"}}}}},
  }));
  std::vector<SceneObject*> roots = SceneFiles::LoadInto(doc, "Level");
  ASSERT_EQ(roots.size(), 2u);
  Mover* a = roots[0]->GetComponent<Mover>();
  Mover* b = roots[1]->GetComponent<Mover>();
  EXPECT_EQ(a->buddy.get(), b);
  EXPECT_EQ(a->target.get(), roots[1]);
  EXPECT_EQ(a->anchor.get(), roots[1]->transform());
  // Asserted, since the next line goes through the reference.
  ASSERT_TRUE(a->sprite);
  EXPECT_EQ(a->sprite->name(), "hero");
  // The name "hero" does lead to a sprite, as the field above shows, but bullet wants a
  // SceneObject, so it becomes null and causes the one warning below.
  EXPECT_FALSE(a->bullet.IsAssigned());
  ASSERT_EQ(a->squad.size(), 2u);
  EXPECT_EQ(a->squad[0].get(), b);
  EXPECT_EQ(a->squad[1].get(), a) << "an object stands for its own Mover too";
  EXPECT_EQ(logs.Texts(alder::LogType::Warning),
            (std::vector<std::string>{
                "Scene file 'Level': unresolved reference {\"asset\":\"hero\"} in field 'bullet' "
                "of component 'Test.Mover' on object 'A'; set to null"}));
}

}  // namespace
}  // namespace scenetest
