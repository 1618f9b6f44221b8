// The facade and the framework's launcher: creation on first read, setters that accept a
// module only while none is held, the launch order and which modules tick.
#include "framework/Launcher/GameLauncher.hpp"

#include <string>
#include <vector>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_manager.hpp"
#include "framework/ConfigData/CorvidDataManager.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleManager.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/AssetManager/ResourcesManager/ResourcesManager.hpp"
#include "framework/Runtime/Audio/AudioManager.hpp"
#include "framework/Runtime/Download/DownloadManager.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/FSM/FSMManager.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"
#include "framework/Runtime/Input/InputManager.hpp"
#include "framework/Runtime/Localization/Core/Localization.hpp"
#include "framework/Runtime/Log/CorvidLogWriter.hpp"
#include "framework/Runtime/Network/NetworkManager.hpp"
#include "framework/Runtime/Procedure/ProcedureManager.hpp"
#include "framework/Runtime/SDKManager/SDKManager.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidPoolGlobal.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"
#include "framework/Runtime/Storage/StorageManager.hpp"
#include "framework/Runtime/Timer/TimerManager.hpp"
#include "framework/Runtime/Tween/Tween.hpp"
#include "tests/support/framework/framework_fixture.hpp"
#include "tests/support/framework/module_journal.hpp"

namespace launcher_test {
// Counts the per-frame ticks that reach the modules.
class TickCounter final : public CorvidFramework::test::RecordingModule {};
}  // namespace launcher_test
// Registration lets the module center create the class by its type. The trait marks it for the
// per-frame tick; the count in the last test depends on it.
ALDER_TYPE(launcher_test::TickCounter, void, "LauncherTest.TickCounter",
           interfaces(CorvidFramework::Core::IModule),
           traits(CorvidFramework::Core::UpdateRefreshAttribute));

namespace CorvidFramework {
namespace {

using alder::LogType;
using Core::ModuleCenter;

class LauncherTest : public test::CorvidTest {
 protected:
  // Gives the creation lines in log order, each cut to start at the marker, so whatever the log
  // puts before it does not affect the comparison.
  std::vector<std::string> ModuleLines() {
    std::vector<std::string> lines;
    for (const std::string& text : log.Texts(LogType::Log))
      if (text.find("创建游戏模块: ") != std::string::npos)
        lines.push_back(text.substr(text.find("创建游戏模块: ")));
    return lines;
  }
  // Adding the component does not launch anything yet. The step is needed before the modules
  // exist, so callers get a launcher that has finished its sequence.
  static GameLauncher* StartLauncher(const char* name = "GameLauncher") {
    auto* launcher = alder::SceneObject::Create(name)->AddComponent<GameLauncher>();
    Step();  // Start runs the launch sequence
    return launcher;
  }
};

TEST_F(LauncherTest, ReadingAPropertyCreatesTheModuleOnce) {
  Core::TimerManager* timer = FCorvid::Timer();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(ModuleCenter::Contains<Core::TimerManager>());
  // Cleared after the first read, so a creation line found below could only come from the second
  // one.
  log.Clear();
  EXPECT_EQ(FCorvid::Timer(), timer);
  EXPECT_TRUE(ModuleLines().empty()) << "no second creation";
  EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(LauncherTest, SettersAcceptAModuleOnlyWhileNoneIsHeld) {
  Core::TimerManager* first = FCorvid::Timer();
  // While a living module is held, the setter ignores its argument, even null.
  FCorvid::set_Timer(nullptr);
  EXPECT_EQ(FCorvid::Timer(), first) << "the stored module stays while it lives";
  ModuleCenter::DestroyModule<Core::TimerManager>();
  // The property must not be read between the destroy and this line, since a read with no module
  // registered creates one itself.
  Core::TimerManager* second = ModuleCenter::CreateModule<Core::TimerManager>();
  FCorvid::set_Timer(second);
  EXPECT_EQ(FCorvid::Timer(), second) << "a destroyed module is held no longer";
}

// The facade must never hand out a module the module center has freed: reading the property
// again creates the module anew.
TEST_F(LauncherTest, AReadAfterTheModuleWasDestroyedGivesALiveModule) {
  // One row per property: how to read it, how to destroy its module, and what the center has
  // registered. The lambdas capture nothing and so convert to plain function pointers, and the
  // shared base type lets one loop handle unrelated modules.
  struct Case {
    const char* property;
    Core::IModule* (*read)();
    bool (*destroy)();
    Core::IModule* (*registered)();
  };
  const Case cases[] = {
      {"Timer", []() -> Core::IModule* { return FCorvid::Timer(); },
       [] { return ModuleCenter::DestroyModule<Core::TimerManager>(); },
       []() -> Core::IModule* { return ModuleCenter::GetModule<Core::TimerManager>(); }},
      {"Procedure", []() -> Core::IModule* { return FCorvid::Procedure(); },
       [] { return ModuleCenter::DestroyModule<Core::ProcedureManager>(); },
       []() -> Core::IModule* { return ModuleCenter::GetModule<Core::ProcedureManager>(); }},
      {"Network", []() -> Core::IModule* { return FCorvid::Network(); },
       [] { return ModuleCenter::DestroyModule<Core::NetworkManager>(); },
       []() -> Core::IModule* { return ModuleCenter::GetModule<Core::NetworkManager>(); }},
      {"FSM", []() -> Core::IModule* { return FCorvid::FSM(); },
       [] { return ModuleCenter::DestroyModule<Core::FSMManager>(); },
       []() -> Core::IModule* { return ModuleCenter::GetModule<Core::FSMManager>(); }},
      {"Download", []() -> Core::IModule* { return FCorvid::Download(); },
       [] { return ModuleCenter::DestroyModule<Core::DownloadManager>(); },
       []() -> Core::IModule* { return ModuleCenter::GetModule<Core::DownloadManager>(); }},
      {"LogWriter", []() -> Core::IModule* { return FCorvid::LogWriter(); },
       [] { return ModuleCenter::DestroyModule<Core::CorvidLogWriter>(); },
       []() -> Core::IModule* { return ModuleCenter::GetModule<Core::CorvidLogWriter>(); }},
  };
  FCorvid::Message();  // the bus some of them subscribe to
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    ASSERT_NE(c.read(), nullptr);
    // The destroy has to succeed, or the second read would just return the module that was there
    // before.
    ASSERT_TRUE(c.destroy());
    Core::IModule* again = c.read();
    ASSERT_NE(again, nullptr);
    // The new pointer is compared with the registered module, not with the old pointer: a new
    // object may be given the address of the freed one, so a difference from the old address would
    // prove nothing.
    EXPECT_EQ(again, c.registered()) << "made anew and registered";
    again->OnUpdate();  // a freed module shows here under the address sanitizer
  }
  // The network module's termination keeps its instance, so its successor says it replaces one.
  EXPECT_EQ(log.Texts(LogType::Error),
            std::vector<std::string>{"模块 CorvidFramework.Core.NetworkManager 实例已创建。"});
}

TEST_F(LauncherTest, AReadAfterADestroyFindsTheModuleMadeSince) {
  // This read makes the facade hold a module, which the next line destroys. The facade must then
  // notice that its pointer is stale and take the module the center has made since, instead of
  // creating another.
  FCorvid::FSM();
  ModuleCenter::DestroyModule<Core::FSMManager>();
  Core::FSMManager* made = ModuleCenter::CreateModule<Core::FSMManager>();
  log.Clear();
  EXPECT_EQ(FCorvid::FSM(), made);
  EXPECT_EQ(ModuleLines(), std::vector<std::string>{}) << "no second creation";
}

TEST_F(LauncherTest, LaunchCreatesTheModulesInOrderAndTicksThePerFrameOnes) {
  GameLauncher* launcher = StartLauncher();
  // The launcher is the behaviour bound to the module center, through which the modules get their
  // ticks.
  EXPECT_EQ(ModuleCenter::GetBehaviourIfBound(), launcher);
  // The hot-update module first (its version record is read by the asset modules); the asset
  // module creates the bundle and resources modules during its own creation.
  EXPECT_EQ(ModuleLines(), (std::vector<std::string>{
                               "创建游戏模块: HotUpdateManager", "创建游戏模块: MessageManager",
                               "创建游戏模块: InputManager",     "创建游戏模块: StorageManager",
                               "创建游戏模块: TimerManager",     "创建游戏模块: ProcedureManager",
                               "创建游戏模块: NetworkManager",   "创建游戏模块: FSMManager",
                               "创建游戏模块: SceneObjectPool",  "创建游戏模块: CorvidPoolGlobal",
                               "创建游戏模块: AssetManager",     "创建游戏模块: AssetBundleManager",
                               "创建游戏模块: ResourcesManager", "创建游戏模块: CorvidDataManager",
                               "创建游戏模块: AudioManager",     "创建游戏模块: Tween",
                               "创建游戏模块: Localization",     "创建游戏模块: SDKManager",
                               "创建游戏模块: DownloadManager",  "创建游戏模块: CorvidLogWriter"}));
  // The creation log was compared before any property was read. That order matters: a read creates
  // a missing module, so the checks below could not reveal one that the launch had left out.
  EXPECT_TRUE(ModuleCenter::Contains<Core::AssetBundleManager>());
  EXPECT_TRUE(ModuleCenter::Contains<Core::ResourcesManager>());
  // From here on, facade and center must name the same object for each module, so that code using
  // either one works on the same state.
  EXPECT_EQ(FCorvid::HotUpdate(), ModuleCenter::GetModule<Core::HotUpdateManager>());
  EXPECT_EQ(FCorvid::Asset(), ModuleCenter::GetModule<Core::AssetManager>());
  EXPECT_EQ(FCorvid::Config(), ModuleCenter::GetModule<Core::CorvidDataManager>());
  EXPECT_EQ(FCorvid::Download(), ModuleCenter::GetModule<Core::DownloadManager>());
  EXPECT_EQ(FCorvid::SDK(), ModuleCenter::GetModule<Core::SDKManager>());
  EXPECT_NE(FCorvid::Message(), nullptr);
  EXPECT_EQ(FCorvid::Timer(), ModuleCenter::GetModule<Core::TimerManager>());
  EXPECT_EQ(FCorvid::Input(), ModuleCenter::GetModule<Core::InputManager>());
  EXPECT_EQ(FCorvid::Storage(), ModuleCenter::GetModule<Core::StorageManager>());
  EXPECT_EQ(FCorvid::Audio(), ModuleCenter::GetModule<Core::AudioManager>());
  EXPECT_EQ(FCorvid::Procedure(), ModuleCenter::GetModule<Core::ProcedureManager>());
  EXPECT_EQ(FCorvid::Network(), ModuleCenter::GetModule<Core::NetworkManager>());
  EXPECT_EQ(FCorvid::FSM(), ModuleCenter::GetModule<Core::FSMManager>());
  EXPECT_EQ(FCorvid::LogWriter(), ModuleCenter::GetModule<Core::CorvidLogWriter>());
  EXPECT_EQ(FCorvid::SceneObjectPool(), ModuleCenter::GetModule<Core::SceneObjectPool>());
  // The pool settings module is checked through the center, like the bundle and resources modules,
  // and not through a facade property.
  EXPECT_TRUE(ModuleCenter::Contains<Core::CorvidPoolGlobal>());
  // Consecutive default priorities; the bundle module shares the asset module's.
  EXPECT_EQ(FCorvid::Tween(), ModuleCenter::GetModule<Core::Tween>());
  EXPECT_EQ(FCorvid::Local(), ModuleCenter::GetModule<Core::Localization>());
  // The log above lists twenty modules. With one pair sharing a priority they take nineteen
  // values, from -2147483647 up to -2147483647 + 18. A module added to the launch with its own
  // default priority raises this number by one.
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), -2147483647 + 18) << "consecutive default priorities";
  // The launcher sits in the scene that is kept across loads, so loading another scene does not
  // remove the object that drives the modules.
  EXPECT_TRUE(launcher->sceneObject()->scene().handle == alder::kKeptAcrossLoadsSceneHandle);
  log.Clear();
  // The error searched for says that the polling method has not been called. Time has to pass for
  // its absence to mean anything, and the log was cleared so that only messages from this stretch
  // count.
  StepSeconds(1.5f);
  for (const std::string& text : log.Texts(LogType::Error))
    EXPECT_EQ(text.find("暂未调用轮询方法"), std::string::npos)
        << "the launcher forwards its ticks: " << text;
}

TEST_F(LauncherTest, ASecondLauncherNeitherRebindsNorTicksTwice) {
  StartLauncher();
  // Cleared between the two launches, so both errors expected below come from the second launcher,
  // which runs the whole launch sequence again and finds the center bound and the modules present.
  log.Clear();
  StartLauncher("SecondLauncher");
  EXPECT_TRUE(log.Contains(LogType::Error, "ModuleCenter 已初始化。"));
  EXPECT_TRUE(log.Contains(LogType::Error, "游戏模块 CorvidFramework.Core.TimerManager 已存在"));
  test::ResetJournal();
  // Created after both launches, so it also shows that a module added later is ticked. The journal
  // is reset first, so its count starts at zero.
  ModuleCenter::CreateModule<launcher_test::TickCounter>();
  Frames(10);
  // Ten frames must give ten calls. If the second launcher drove the center as well, there would
  // be twenty.
  EXPECT_EQ(test::CallsOf("OnUpdate").size(), 10u)
      << "one tick per frame, however many launchers run";
}

}  // namespace
}  // namespace CorvidFramework
