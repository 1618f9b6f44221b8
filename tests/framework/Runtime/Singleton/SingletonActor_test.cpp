// The scene-component singleton: found or made on first read, kept across loads at the root,
// one instance at a time, hooks on wake and on destroy.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_manager.hpp"
#include "engine/core/scene/transform.hpp"
#include "framework/Runtime/Singleton/SingletonActor.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {

class Controller : public Core::SingletonActor<Controller> {
 public:
  // The counts are static so that they can still be read after the instance that raised them is
  // destroyed.
  static inline int inits = 0;
  static inline int quits = 0;
  void Init() override { ++inits; }
  void OnQuitGame() override { ++quits; }
};

}  // namespace CorvidFramework::test

// The registration needs the complete class and sits at global scope, so the namespace is closed
// before it and opened again after it.
ALDER_TYPE(CorvidFramework::test::Controller, alder::ActorBehaviour,
           "CorvidFramework.Tests.Controller");

namespace CorvidFramework::test {
namespace {

// A scene with nothing in it: loading it unloads everything that is not kept.
class EmptySceneProvider : public alder::SceneProvider {
 public:
  bool HasScene(std::string_view name) const override { return name == "Empty"; }
  void BuildScene(std::string_view) override {}
};

class SingletonActorTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    // Static counts carry over from one test to the next, so each test has to start them from 0.
    Controller::inits = 0;
    Controller::quits = 0;
  }
  static void LoadEmptyScene() {
    alder::SceneManager::AddProvider(std::make_shared<EmptySceneProvider>());
    alder::SceneManager::LoadScene("Empty");
    // The frame step lets the load finish, so callers may check at once what survived.
    Step();
  }
};

TEST_F(SingletonActorTest, FirstReadMakesAnObjectNamedAfterTheClassAndLaterReadsReturnIt) {
  Controller* made = Controller::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->sceneObject()->name(), "Controller");
  EXPECT_EQ(Controller::inits, 1);
  EXPECT_EQ(Controller::Instance(), made);
  EXPECT_EQ(alder::FindObjectsOfType<Controller>().size(), 1u);
}

TEST_F(SingletonActorTest, FirstReadReturnsAComponentAlreadyInTheScene) {
  // The component is there before anything reads the singleton, so the first read must adopt it,
  // and Init still runs exactly once.
  auto* placed = alder::SceneObject::Create("placed")->AddComponent<Controller>();
  EXPECT_EQ(Controller::Instance(), placed);
  EXPECT_EQ(alder::FindObjectsOfType<Controller>().size(), 1u);
  EXPECT_EQ(Controller::inits, 1);
}

TEST_F(SingletonActorTest, DuplicateRemovesItselfWithoutTouchingTheInstance) {
  Controller* live = Controller::Instance();
  auto* duplicateObject = alder::SceneObject::Create("duplicate");
  // The reference watches the whole object, not just the component, since the duplicate takes its
  // object with it.
  alder::Ref<alder::SceneObject> duplicate(duplicateObject);
  duplicateObject->AddComponent<Controller>();
  // The duplicate's removal needs a frame to complete, so the checks come after a step.
  Step();
  EXPECT_FALSE(duplicate);
  EXPECT_EQ(Controller::inits, 1) << "Init runs for the instance only";
  EXPECT_EQ(Controller::quits, 0) << "the duplicate's destroy is not the instance's quit";
  EXPECT_EQ(Controller::Instance(), live);
  EXPECT_EQ(alder::FindObjectsOfType<Controller>().size(), 1u) << "nothing new was made";
}

TEST_F(SingletonActorTest, DestroyedInstanceQuitsAndTheNextReadMakesAnother) {
  Controller* first = Controller::Instance();
  alder::Destroy(first->sceneObject());
  // Destroy is deferred, so the quit hook is counted only once the frame has run.
  Step();
  EXPECT_EQ(Controller::quits, 1);
  // The new pointer is not compared with the old one, because the memory may be reused; the second
  // Init shows that another instance was made.
  Controller* second = Controller::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsAlive());
  EXPECT_EQ(Controller::inits, 2);
}

TEST_F(SingletonActorTest, OnlyARootInstanceSurvivesASceneLoad) {
  Controller* root = Controller::Instance();
  alder::Ref<Controller> rootRef(root);
  LoadEmptyScene();
  EXPECT_TRUE(rootRef);
  EXPECT_EQ(Controller::Instance(), root);

  // The root instance must be gone at once, or the component added below would count as a
  // duplicate and remove itself.
  alder::DestroyImmediate(root->sceneObject());
  auto* parent = alder::SceneObject::Create("parent");
  auto* child = alder::SceneObject::Create("child");
  // The parent is set before the component is added, so the singleton already sits below the root
  // when it wakes and is not kept across loads.
  child->transform()->SetParent(parent->transform());
  alder::Ref<Controller> childRef(child->AddComponent<Controller>());
  EXPECT_EQ(Controller::Instance(), childRef.get());
  LoadEmptyScene();
  EXPECT_FALSE(childRef);
  Controller* after = Controller::Instance();
  ASSERT_NE(after, nullptr);
  // The name shows that this is a newly made object, since the one destroyed with the scene was
  // called "child".
  EXPECT_EQ(after->sceneObject()->name(), "Controller");
}

}  // namespace
}  // namespace CorvidFramework::test
