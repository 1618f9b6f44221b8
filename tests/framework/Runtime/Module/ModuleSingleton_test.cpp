// The two module bases: the plain-object instance and the scene-component instance, as the
// module center creates, ticks and destroys them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"
#include "framework/Runtime/Module/ModuleSingletonActor.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {

// Exercises two bases that give a module a static Instance, one for plain objects and one for
// scene components. The center creates both kinds, and Instance then returns the live object, or
// logs an error and returns null when there is none. PlainModule gives up its instance by calling
// Destroy on termination, while SceneModule is tied to a scene object and counts its updates to
// show which frames reached it. Tests compare the whole list of logged errors, so they clear the
// log before a new check.
class PlainModule : public Core::ModuleSingleton<PlainModule>, public Core::IModule {
 public:
  void OnInit(const std::any&) override {}
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override { Destroy(); }
};

class SceneModule : public Core::ModuleSingletonActor<SceneModule>, public Core::IModule {
 public:
  int updates = 0;
  void OnInit(const std::any&) override {}
  void OnUpdate() override { ++updates; }
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  // Needs no Destroy call, unlike PlainModule: the last test sees Instance turn null once the
  // scene object is destroyed.
  void OnTermination() override {}
};

}  // namespace CorvidFramework::test

ALDER_TYPE(CorvidFramework::test::PlainModule, void, "CorvidFramework.Tests.PlainModule");
// Registered as an ActorBehaviour so that it can be added to a scene object; the trait puts it in
// the update tick, which PlainModule does without.
ALDER_TYPE(CorvidFramework::test::SceneModule, alder::ActorBehaviour,
           "CorvidFramework.Tests.SceneModule",
           traits(CorvidFramework::Core::UpdateRefreshAttribute));

namespace CorvidFramework::test {
namespace {

using Core::ModuleCenter;
using Names = std::vector<std::string>;

class ModuleSingletonTest : public CorvidTest {
 protected:
  Names Errors() const { return log.Texts(alder::LogType::Error); }
};

TEST_F(ModuleSingletonTest, PlainInstanceIsMissingUntilCreatedAndGoneAfterDestroy) {
  // Asking for the instance does not create it; that is left to the center.
  EXPECT_EQ(PlainModule::Instance(), nullptr);
  EXPECT_EQ(Errors(), Names{"模块 CorvidFramework.Tests.PlainModule 未创建。"});

  log.Clear();
  PlainModule* module = ModuleCenter::CreateModule<PlainModule>();
  EXPECT_EQ(PlainModule::Instance(), module);
  EXPECT_TRUE(Errors().empty());

  ModuleCenter::DestroyModule<PlainModule>();
  EXPECT_EQ(PlainModule::Instance(), nullptr);
  EXPECT_EQ(Errors(), Names{"模块 CorvidFramework.Tests.PlainModule 未创建。"});
}

TEST_F(ModuleSingletonTest, SecondPlainObjectIsLoggedAndBecomesTheInstance) {
  PlainModule* registered = ModuleCenter::CreateModule<PlainModule>();
  {
    // Construction alone is enough to log the error and take over the instance, with no call to
    // the center.
    PlainModule extra;
    EXPECT_EQ(Errors(), Names{"模块 CorvidFramework.Tests.PlainModule 实例已创建。"});
    EXPECT_EQ(PlainModule::Instance(), &extra);
  }
  // The newest object went away; it must not stay behind as a dangling instance.
  log.Clear();
  // The instance does not fall back to the registered module, even though that object was never
  // destroyed.
  EXPECT_EQ(PlainModule::Instance(), nullptr);
  EXPECT_NE(registered, nullptr);
}

TEST_F(ModuleSingletonTest, SceneModuleGetsItsOwnKeptObjectAndIsTicked) {
  EXPECT_EQ(SceneModule::Instance(), nullptr);
  EXPECT_EQ(Errors(), Names{"模块 CorvidFramework.Tests.SceneModule 未创建。"});
  log.Clear();

  SceneModule* module = ModuleCenter::CreateModule<SceneModule>();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(SceneModule::Instance(), module);
  EXPECT_EQ(module->sceneObject()->name(), "SceneModule");
  EXPECT_EQ(module->sceneObject()->scene().handle, alder::kKeptAcrossLoadsSceneHandle);
  EXPECT_EQ(ModuleCenter::GetModule<SceneModule>(), module);

  BindHost();
  Frames(3);
  EXPECT_EQ(module->updates, 3);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ModuleSingletonTest, DuplicateSceneModuleRemovesItselfAndLeavesTheInstance) {
  SceneModule* module = ModuleCenter::CreateModule<SceneModule>();
  BindHost();
  auto* duplicateObject = alder::SceneObject::Create("duplicate");
  // Keeps a checkable reference, which turns false once the object is destroyed; the raw pointer
  // could not be tested after that.
  alder::Ref<alder::SceneObject> duplicate(duplicateObject);
  duplicateObject->AddComponent<SceneModule>();
  Step();
  EXPECT_FALSE(duplicate) << "the duplicate destroys its own object";
  EXPECT_EQ(SceneModule::Instance(), module) << "and leaves the live instance alone";
  const int before = module->updates;
  Step();
  // Exactly one more update: the duplicate neither stopped the live module's ticks nor doubled
  // them.
  EXPECT_EQ(module->updates, before + 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ModuleSingletonTest, DestroyedSceneModuleClearsTheInstanceAndDropsOutOfTheTicks) {
  SceneModule* module = ModuleCenter::CreateModule<SceneModule>();
  BindHost();
  Step();
  // Destroys the object directly instead of through DestroyModule, so the center has to notice the
  // loss by itself.
  alder::Destroy(module->sceneObject());
  Step();  // destroyed at the end of this frame
  Step();  // the tick finds the module gone
  EXPECT_EQ(SceneModule::Instance(), nullptr);
  // The single error comes from the Instance call just above; the frames that ran without the
  // module logged nothing.
  EXPECT_EQ(Errors(), Names{"模块 CorvidFramework.Tests.SceneModule 未创建。"});
}

}  // namespace
}  // namespace CorvidFramework::test
