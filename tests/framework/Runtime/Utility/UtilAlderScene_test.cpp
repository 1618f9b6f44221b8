// Util::Alder over scenes and objects: root searches by scene, loaded scenes, paths, destroys
// and the component sorts that reorder siblings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_manager.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/framework/ext_scene_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Util::Alder;

// "Level" holds the roots Gate, Door (with a child Key) and Gate, in that order.
class LevelProvider : public alder::SceneProvider {
 public:
  bool HasScene(std::string_view name) const override { return name == "Level"; }
  // Creation order becomes root order, so the scene lists Gate, Door, Gate. Key is parented under
  // Door and therefore is not a root, which leaves three roots to count and search.
  void BuildScene(std::string_view) override {
    alder::SceneObject::Create("Gate");
    alder::SceneObject* door = alder::SceneObject::Create("Door");
    alder::SceneObject::Create("Key")->transform()->SetParent(door->transform(), false);
    alder::SceneObject::Create("Gate");
  }
};

class UtilAlderSceneTest : public SceneTreeTest {
 protected:
  // Loads Level additively, so Main and the objects a test has already made there stay loaded next
  // to it. The Step runs a frame before the caller looks at the new scene.
  static void LoadLevelBesideMain() {
    alder::SceneManager::AddProvider(std::make_shared<LevelProvider>());
    alder::SceneManager::LoadScene("Level", alder::LoadSceneMode::Additive);
    Step();
  }
  // The lambda copies the name: it outlives this call, so a reference to the parameter would
  // dangle by the time a search runs it.
  static Alder::SceneObjectCondition Named(std::string name) {
    return [name](alder::SceneObject* object) { return object->name() == name; };
  }
};

TEST_F(UtilAlderSceneTest, FindSceneSceneObjectSearchesOnlyTheRootsOfTheNamedScene) {
  alder::SceneObject* mainGate = Make("Gate");
  Make("Lamp");
  LoadLevelBesideMain();
  // Fetched so that the table can compare by identity. Both Gates have the same name, so a name
  // check could not tell which one was found.
  const auto level = alder::SceneManager::GetSceneByName("Level").GetRootGameObjects();
  ASSERT_EQ(level.size(), 3u);

  struct Case {
    const char* scene;
    const char* name;
    alder::SceneObject* expected;
  };
  const Case cases[] = {
      {"Level", "Gate", level[0]},  // the first of two matching roots, in root order
      {"Main", "Gate", mainGate},   {"Level", "Key", nullptr},  // below a root: not searched
      {"Level", "Lamp", nullptr},                               // a root of another scene
      {"Nowhere", "Gate", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Alder::FindSceneSceneObject(c.scene, Named(c.name)), c.expected)
        << c.scene << "/" << c.name;
  }

  // The condition sees the roots in order and the search stops at the first hit.
  std::vector<std::string> seen;
  Alder::FindSceneSceneObject("Level", [&](alder::SceneObject* object) {
    seen.push_back(object->name());
    return object->name() == "Door";
  });
  // The second Gate is missing because the search ended at Door, and Key because children are not
  // offered to the condition.
  EXPECT_EQ(seen, (std::vector<std::string>{"Gate", "Door"}));

  EXPECT_THROW(Alder::FindSceneSceneObject("Level", nullptr), alder::NullReferenceException);
}

TEST_F(UtilAlderSceneTest, SceneLoadedAndPathTests) {
  EXPECT_TRUE(Alder::IsSceneLoaded("Main"));
  EXPECT_FALSE(Alder::IsSceneLoaded("Level"));
  LoadLevelBesideMain();
  EXPECT_TRUE(Alder::IsSceneLoaded("Level"));

  struct Case {
    const char* text;
    bool path;
  };
  // One slash of either kind is enough, wherever it stands. Dots and colons do not count, and
  // empty text is not a path.
  const Case cases[] = {{"a/b", true},    {"a\\b", true}, {"/", true},
                        {"plain", false}, {"", false},    {"a.b:c", false}};
  for (const Case& c : cases) EXPECT_EQ(Alder::IsPath(c.text), c.path) << c.text;
}

TEST_F(UtilAlderSceneTest, QuitAsksTheEngine) {
  // Checked first, so that the true below can only come from Quit.
  EXPECT_FALSE(alder::Application::quitRequested());
  Alder::Quit();
  EXPECT_TRUE(alder::Application::quitRequested());
}

TEST_F(UtilAlderSceneTest, DestroysAreDeferredOrImmediateAsTheEngineDoesThem) {
  // Held as Refs because they are tested after the objects die: a Ref then turns false, where a
  // raw pointer would dangle.
  alder::Ref<alder::SceneObject> later = Make("Later");
  alder::Ref<alder::SceneObject> delayed = Make("Delayed");
  alder::Ref<alder::SceneObject> now = Make("Now");
  Alder::DestroyObject(later.get());
  Alder::DestroyObject(delayed.get(), 0.5f);
  Alder::DestroyObjectImmediate(now.get());
  // No frame has run yet, so only the immediate destroy shows. The plain one waits for the next
  // Step.
  EXPECT_FALSE(now);
  EXPECT_TRUE(later);
  Step(0.1f);
  EXPECT_FALSE(later);
  EXPECT_TRUE(delayed);
  // After the first Step 0.1 s of the 0.5 s delay has passed. Five more frames of 0.1 s bring the
  // total to 0.6 s, past the delay.
  Frames(5, 0.1f);
  EXPECT_FALSE(delayed);

  std::vector<alder::Ref<alder::SceneObject>> handles{Make("A"), Make("B")};
  std::vector<alder::SceneObject*> pointers{Make("C"), Make("D")};
  // Taken while the object is alive, since the raw pointers in the vector cannot be asked about it
  // afterwards.
  alder::Ref<alder::SceneObject> c = pointers[0];
  Alder::DestroyObjects(handles);
  Alder::DestroyObjects(pointers);
  EXPECT_TRUE(handles[0] && handles[1] && c);
  Step();
  EXPECT_FALSE(handles[0] || handles[1] || c);
}

class Rank : public alder::ActorBehaviour {
 public:
  int rank = 0;
};

TEST_F(UtilAlderSceneTest, ComponentSortsReorderTheirSiblingsByKey) {
  alder::SceneObject* list = Make("List");
  std::vector<Rank*> comps;
  // The order 3, 1, 2 is neither ascending nor descending, so both sorts have to move something.
  for (int rank : {3, 1, 2}) {
    comps.push_back(Make("Item" + std::to_string(rank), list)->AddComponent<Rank>());
    comps.back()->rank = rank;
  }
  // Reads the order from the hierarchy and not from the vector, so it shows whether the siblings
  // themselves moved. Each name is followed by a space, the last one included.
  auto names = [&] {
    std::string order;
    for (int i = 0; i < Children(list); ++i) order += Child(list, i)->name() + " ";
    return order;
  };

  Alder::SortCompsByAscending(comps, [](const Rank* r) { return r->rank; });
  EXPECT_EQ(comps[0]->rank, 1);
  EXPECT_EQ(names(), "Item1 Item2 Item3 ");
  Alder::SortCompsByDescending(comps, [](const Rank* r) { return r->rank; });
  EXPECT_EQ(comps[0]->rank, 3);
  EXPECT_EQ(names(), "Item3 Item2 Item1 ");

  // A sorted subset takes the first sibling indices, in its own order.
  std::vector<alder::Ref<Rank>> two{comps[2], comps[1]};
  // The vector comes in as ranks 1, 2 and is sorted to 2, 1. Those two take sibling indices 0 and
  // 1, which pushes Item3, left out of the sort, from first to last.
  Alder::SortCompsByDescending(two, [](const alder::Ref<Rank>& r) { return r->rank; });
  EXPECT_EQ(names(), "Item2 Item1 Item3 ");

  // The key function copes with null itself, so the exception has to come from the sort and not
  // from the lambda.
  std::vector<Rank*> withNull{comps[0], nullptr};
  EXPECT_THROW(Alder::SortCompsByAscending(withNull, [](const Rank* r) { return r ? r->rank : 0; }),
               alder::NullReferenceException);
}

}  // namespace
}  // namespace CorvidFramework::test

ALDER_TYPE(CorvidFramework::test::Rank, alder::ActorBehaviour, "CorvidFramework.Tests.Rank");
