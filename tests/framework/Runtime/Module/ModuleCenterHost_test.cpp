// Binding the module center to its host component, and the watchdog that reports a host that
// never forwards the per-frame tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/loop/time.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::ModuleCenter;
using Names = std::vector<std::string>;

// The watchdog logs one error for each tick, in this order; the tests compare the whole list, so a
// missing or repeated line fails.
const Names kWatchdogErrors = {
    "暂未调用轮询方法：ModuleCenter.Update",
    "暂未调用轮询方法：ModuleCenter.LateUpdate",
    "暂未调用轮询方法：ModuleCenter.FixedUpdate",
};

class ModuleCenterHostTest : public CorvidTest {
 protected:
  Names Errors() const { return log.Texts(alder::LogType::Error); }
};

TEST_F(ModuleCenterHostTest, BindsALiveHostAndKeepsItsObjectAcrossSceneLoads) {
  TestHost* host = BindHost();
  EXPECT_EQ(ModuleCenter::GetBehaviour(), host);
  EXPECT_EQ(ModuleCenter::GetBehaviourIfBound(), host);
  // The handle shows that the host's object sits in the scene for kept objects and thus outlives a
  // scene load.
  EXPECT_EQ(host->sceneObject()->scene().handle, alder::kKeptAcrossLoadsSceneHandle);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ModuleCenterHostTest, RefusesAMissingOrDestroyedHost) {
  ModuleCenter::Initialize(nullptr);
  auto* gone = alder::SceneObject::Create("gone")->AddComponent<TestHost>();
  // Taken while the component is still alive, so Initialize gets a reference to something
  // destroyed since, not a plain null. Both are refused with the same message.
  alder::Ref<alder::ActorBehaviour> goneRef(gone);
  alder::DestroyImmediate(gone->sceneObject());
  ModuleCenter::Initialize(goneRef);
  EXPECT_EQ(Errors(), (Names{"ActorBehaviour 为空。", "ActorBehaviour 为空。"}));

  log.Clear();
  // Both queries return null here, but only GetBehaviour logs an error. Code that merely wants to
  // know whether a host is bound uses this one.
  EXPECT_EQ(ModuleCenter::GetBehaviourIfBound(), nullptr);
  EXPECT_EQ(log.Count(), 0u) << "the quiet query logs nothing";
  EXPECT_EQ(ModuleCenter::GetBehaviour(), nullptr);
  EXPECT_EQ(Errors(), Names{"ModuleCenter 未初始化。使用 ModuleCenter.Initialize"});
}

TEST_F(ModuleCenterHostTest, KeepsALiveHostButTakesANewOneOnceTheOldIsDestroyed) {
  TestHost* first = BindHost();
  TestHost* second = alder::SceneObject::Create("second")->AddComponent<TestHost>();
  // While the first host lives, a second one is refused with an error and the binding stays as it
  // was.
  ModuleCenter::Initialize(second);
  EXPECT_EQ(Errors(), Names{"ModuleCenter 已初始化。"});
  EXPECT_EQ(ModuleCenter::GetBehaviour(), first);

  // Destroying the host is enough to free the binding: GetBehaviour stops returning it at once,
  // and the next Initialize accepts the second host without any reset.
  alder::DestroyImmediate(first->sceneObject());
  log.Clear();
  EXPECT_EQ(ModuleCenter::GetBehaviour(), nullptr);
  EXPECT_EQ(Errors(), Names{"ModuleCenter 未初始化。使用 ModuleCenter.Initialize"});
  log.Clear();
  ModuleCenter::Initialize(second);
  EXPECT_EQ(ModuleCenter::GetBehaviour(), second);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ModuleCenterHostTest, WatchdogReportsOnceWhenNoTickCameWithinOneSecond) {
  BindHost(/*forwardTicks=*/false);
  // The steps add up: nothing is reported at 0.9 seconds, and the three errors are there at 1.1.
  // Three more seconds without ticks add no further line.
  StepSeconds(0.9f);
  EXPECT_TRUE(Errors().empty()) << "not before one second of game time";
  StepSeconds(0.2f);
  EXPECT_EQ(Errors(), kWatchdogErrors);
  StepSeconds(3.0f);
  EXPECT_EQ(Errors(), kWatchdogErrors) << "the check runs once";
}

TEST_F(ModuleCenterHostTest, WatchdogStaysQuietWhenTicksAreForwardedOrGameTimeStands) {
  struct Case {
    const char* name;
    bool forwardTicks;
    float timeScale;
  };
  // Two separate reasons for silence: in the first row the ticks arrive, in the second none do,
  // but with game time standing still the one-second mark is never reached.
  const Case cases[] = {
      {"ticks forwarded", true, 1.0f},
      {"time scale 0", false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Releases the host of the previous case, so that BindHost binds a new one whose check has not
    // run yet.
    ResetFramework();
    log.Clear();
    // Set before binding, so no game time passes between the binding and the steps.
    alder::Time::set_timeScale(c.timeScale);
    BindHost(c.forwardTicks);
    StepSeconds(2.0f);
    EXPECT_TRUE(Errors().empty());
    // The time scale is global and would otherwise carry over into later tests.
    alder::Time::set_timeScale(1.0f);
  }
}

}  // namespace
}  // namespace CorvidFramework::test
