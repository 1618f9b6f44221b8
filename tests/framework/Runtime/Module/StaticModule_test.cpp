// The class table of static modules: framework classes are made up front without Init, others
// on first request with Init.
#include <gtest/gtest.h>

#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Module/StaticModule.hpp"

namespace CorvidFramework::test {

// Checks when static modules come into being and whether Init runs for them. Each class counts its
// Init calls and exposes a Get that forwards to GetInstance, which hands out the object in the
// class table or makes it first. GetStaticModuleByType only looks the table up, so the test can
// tell whether an object existed before it was requested.
class StaticService : public Core::StaticModule {
 public:
  int inits = 0;
  void OnEnterGame() override {}
  void OnQuitGame() override {}
  static StaticService* Get() { return GetInstance<StaticService>(); }

 protected:
  void Init() override { ++inits; }
};

// Registered outside the framework's namespace, so not made up front.
class GameService : public Core::StaticModule {
 public:
  int inits = 0;
  void OnEnterGame() override {}
  void OnQuitGame() override {}
  static GameService* Get() { return GetInstance<GameService>(); }

 protected:
  void Init() override { ++inits; }
};

}  // namespace CorvidFramework::test

ALDER_TYPE(CorvidFramework::test::StaticService, CorvidFramework::Core::StaticModule,
           "CorvidFramework.Tests.StaticService");
// The registered name decides, not the C++ namespace: both classes live in CorvidFramework::test,
// but this name starts with Game, so the class is not made up front.
ALDER_TYPE(CorvidFramework::test::GameService, CorvidFramework::Core::StaticModule,
           "Game.GameService");

namespace CorvidFramework::test {
namespace {

using Core::StaticModule;

TEST(StaticModuleTest, FrameworkClassesArePresetWithoutInitOthersAreMadeOnFirstRequest) {
  auto* preset = StaticModule::GetStaticModuleByType<StaticService>();
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(preset->inits, 0);
  EXPECT_EQ(StaticService::Get(), preset);
  EXPECT_EQ(preset->inits, 0) << "a preset object is handed out as it is";

  // Has to come before the first Get, which puts the object in the table for good measure of the
  // later lookups.
  EXPECT_EQ(StaticModule::GetStaticModuleByType<GameService>(), nullptr);
  GameService* made = GameService::Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->inits, 1);
  EXPECT_EQ(GameService::Get(), made);
  EXPECT_EQ(made->inits, 1);
  EXPECT_EQ(StaticModule::GetStaticModuleByType(alder::TypeRegistry::Get<GameService>()), made);
  // The table is keyed by the address of the type's registry entry.
  EXPECT_EQ(StaticModule::GetStaticModule().count(&alder::TypeRegistry::Get<GameService>()), 1u);
}

}  // namespace
}  // namespace CorvidFramework::test
