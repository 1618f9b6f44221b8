// Late calls by class name, as the localization module makes them on the config-table module,
// and on a given object.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"
#include "framework/Runtime/Module/ModuleSingletonActor.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"
#include "framework/Runtime/Utility/UtilAssemblyInstance.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {

// Stands in for the generated config-table module: reached only by its class name.
class TestDataManager : public Core::ModuleSingleton<TestDataManager>, public Core::IModule {
 public:
  std::vector<std::string> strings;
  // Appears in front of each described row, so the expected texts below begin with zh.
  std::string language = "zh";

  void OnInit(const std::any&) override {}
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  // The test that calls a method before the module exists passes only if no instance survives from
  // an earlier test, so termination has to do real work here.
  void OnTermination() override { Destroy(); }

  // Returns nothing, which a late call passes on as an empty std::any.
  void LoadLocalizedStrings() { strings = {"start", "quit"}; }
  std::vector<std::string> GetLocalizedStrings() const { return strings; }
  // Rows exist only after LoadLocalizedStrings has run; before that, at() throws for any row. A
  // negative row turns into a huge unsigned index and throws as well.
  std::string Describe(int row) const {
    return language + ":" + strings.at(static_cast<std::size_t>(row));
  }
  // Builds on the one-argument overload, so row 0 with prefix "> " gives "> zh:start".
  std::string Describe(int row, const std::string& prefix) const { return prefix + Describe(row); }
  static int TableCount() { return 2; }
};

// A scene-component module: its instance sits behind a second base class (IModule).
class TestSceneModule : public Core::ModuleSingletonActor<TestSceneModule>, public Core::IModule {
 public:
  int refreshes = 0;
  void OnInit(const std::any&) override {}
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override {}
  // Returns the running total and not the argument, so a result of 3 after one call also shows
  // that the count began at 0.
  int Refresh(int times) { return refreshes += times; }
};

// Registered, but shows no single instance.
class PlainRecord {
 public:
  int Count() const { return 1; }
};

// The virtual destructor makes the class polymorphic, which lets the run-time class be found
// through an Animal reference. Speak and Name are not virtual.
class Animal {
 public:
  virtual ~Animal() = default;
  std::string Speak() const { return "..."; }
  std::string Name() const { return "animal"; }
};

class Dog : public Animal {
 public:
  // Declared on Dog and absent from Animal, which separates a search that starts at the class from
  // one that starts at its base.
  std::string Fetch() const { return "ball"; }
};

}  // namespace CorvidFramework::test

// The registered name carries a namespace, while calls by class name use just its last part.
// Describe needs its signatures spelled out, because the name alone does not say which overload is
// meant.
ALDER_TYPE(CorvidFramework::test::TestDataManager, void, "CorvidFramework.Tests.TestDataManager",
           methods(LoadLocalizedStrings, GetLocalizedStrings, TableCount),
           overload(Describe, std::string(int) const),
           overload(Describe, std::string(int, const std::string&) const),
           interfaces(CorvidFramework::Core::IModule));
// Registration makes the class findable, but a call by class name also needs this line to reach
// the instance. PlainRecord goes without it and fails at that step.
CORVID_SINGLE_INSTANCE(CorvidFramework::test::TestDataManager);
ALDER_TYPE(CorvidFramework::test::TestSceneModule, alder::ActorBehaviour,
           "CorvidFramework.Tests.TestSceneModule", methods(Refresh),
           interfaces(CorvidFramework::Core::IModule));
CORVID_SINGLE_INSTANCE(CorvidFramework::test::TestSceneModule);
ALDER_TYPE(CorvidFramework::test::PlainRecord, void, "CorvidFramework.Tests.PlainRecord",
           methods(Count));
ALDER_TYPE(CorvidFramework::test::Animal, void, "CorvidFramework.Tests.Animal",
           methods(Speak, Name));
// Naming Animal as the base is what links the two entries, so that Speak and Name can be found for
// a Dog.
ALDER_TYPE(CorvidFramework::test::Dog, CorvidFramework::test::Animal, "CorvidFramework.Tests.Dog",
           methods(Fetch));

namespace CorvidFramework::test {
namespace {

using Core::ModuleCenter;
using Util::Assembly;

class LateCallTest : public CorvidTest {};

TEST_F(LateCallTest, ByClassNameReachesTheCreatedModuleAndCallsItsMethods) {
  TestDataManager* module = ModuleCenter::CreateModule<TestDataManager>();
  // Drops whatever creation logged, so the count of 0 at the end speaks for the late calls alone.
  log.Clear();

  EXPECT_FALSE(Assembly::InvokeMethod("TestDataManager", "LoadLocalizedStrings", {}).has_value());
  EXPECT_EQ(module->strings, (std::vector<std::string>{"start", "quit"}));

  const std::any strings = Assembly::InvokeMethod("TestDataManager", "GetLocalizedStrings");
  // any_cast demands the exact stored type, so this also checks that the vector comes back as a
  // vector of std::string and not in some other form.
  EXPECT_EQ(std::any_cast<std::vector<std::string>>(strings), module->strings);
  // Overloads are told apart by the number of arguments; a C string passes for std::string.
  EXPECT_EQ(std::any_cast<std::string>(Assembly::InvokeMethod("TestDataManager", "Describe", {1})),
            "zh:quit");
  EXPECT_EQ(
      std::any_cast<std::string>(Assembly::InvokeMethod("TestDataManager", "Describe", {0, "> "})),
      "> zh:start");
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(LateCallTest, ByClassNameReachesASceneModuleBehindItsSecondBase) {
  // The scene component is created after the host is bound, a step the plain module does without.
  BindHost();
  auto* module = ModuleCenter::CreateModule<TestSceneModule>();
  // With two bases, the IModule part lies at a different address from the whole object. Calling
  // through an unadjusted pointer would change the wrong memory, so the next line checks the
  // counter on the created module itself.
  EXPECT_EQ(std::any_cast<int>(Assembly::InvokeMethod("TestSceneModule", "Refresh", {3})), 3);
  EXPECT_EQ(module->refreshes, 3);
}

TEST_F(LateCallTest, ByClassNameBeforeTheModuleExistsLogsItAndFailsForWantOfATarget) {
  try {
    Assembly::InvokeMethod("TestDataManager", "LoadLocalizedStrings", {});
    FAIL() << "no exception";
  } catch (const alder::ArgumentNullException& e) {
    // The missing instance does not stop the call at once: an error is logged, then invoking a
    // non-static method without a target throws.
    EXPECT_EQ(e.Message(), "Non-static method requires a target.");
  }
  // Read before the static call below, so the single entry belongs to the failed call. It shows
  // the full registered name although the call used the short one.
  EXPECT_EQ(log.Texts(alder::LogType::Error),
            std::vector<std::string>{"模块 CorvidFramework.Tests.TestDataManager 未创建。"});
  // A static method needs no instance.
  EXPECT_EQ(std::any_cast<int>(Assembly::InvokeMethod("TestDataManager", "TableCount", {})), 2);
}

TEST_F(LateCallTest, ByClassNameFailuresCarryTheSystemTexts) {
  // The module must exist, otherwise the unknown method Reload would fail for want of an instance
  // before its name mattered.
  ModuleCenter::CreateModule<TestDataManager>();
  struct Case {
    const char* className;
    const char* methodName;
    const char* text;
  };
  // The cases stop at successive stages: no such class, a class without a single instance, then a
  // class without such a method. Lookup is case-sensitive, as the lower-case name shows.
  const Case cases[] = {
      {"MissingManager", "Load", "需要检查是否有正确生成MissingManager类!"},
      // Only the simple name is searched.
      {"CorvidFramework.Tests.TestDataManager", "LoadLocalizedStrings",
       "需要检查是否有正确生成CorvidFramework.Tests.TestDataManager类!"},
      {"testdatamanager", "LoadLocalizedStrings", "需要检查是否有正确生成testdatamanager类!"},
      {"PlainRecord", "Count", "无法获取 PlainRecord 的单例实例!"},
      {"TestDataManager", "Reload",
       "类中 : CorvidFramework.Tests.TestDataManager 找不到此方法 : Reload!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    try {
      Assembly::InvokeMethod(c.className, c.methodName, {});
      // ADD_FAILURE records the problem and goes on, where FAIL would return and skip the
      // remaining cases.
      ADD_FAILURE() << "no exception";
    } catch (const alder::Exception& e) {
      // The catch also takes derived exceptions, so the type name is compared to make sure the
      // plain base type was thrown.
      EXPECT_STREQ(e.TypeName(), "Exception");
      EXPECT_EQ(e.Message(), c.text);
    }
  }
}

TEST_F(LateCallTest, ByClassNameWithTheWrongArgumentCountIsRefusedByTheMethod) {
  ModuleCenter::CreateModule<TestDataManager>();
  // The method name exists but takes no arguments, so the failure is an ArgumentException and not
  // the text for a method that cannot be found.
  EXPECT_THROW(Assembly::InvokeMethod("TestDataManager", "GetLocalizedStrings", {1, 2}),
               alder::ArgumentException);
}

TEST_F(LateCallTest, OnAnObjectLooksOnlyAtTheBaseClassOfItsClass) {
  Dog dog;
  EXPECT_EQ(std::any_cast<std::string>(Assembly::InvokeMethod(&dog, "Speak", {})), "...");
  // Were the pointer's type used, the search would start above Animal, which has no registered
  // base, and Name would not be found.
  Animal& asAnimal = dog;
  // The run-time class counts, not the pointer's type.
  EXPECT_EQ(std::any_cast<std::string>(Assembly::InvokeMethod(&asAnimal, "Name", {})), "animal");
  try {
    // Dog declares Fetch itself, and this form starts one level higher, so its own method counts
    // as missing.
    Assembly::InvokeMethod(&dog, "Fetch", {});
    FAIL() << "no exception";
  } catch (const alder::NullReferenceException& e) {
    EXPECT_EQ(e.Message(), "Type : CorvidFramework.Tests.Dog can not find method : Fetch !");
  }
}

TEST_F(LateCallTest, OnAGivenTypeCallsItsOwnAndInheritedMethods) {
  Dog dog;
  const alder::TypeInfo* type = &alder::TypeRegistry::Get<Dog>();
  // Passing the type explicitly starts the search at Dog, so Fetch is found here and Speak still
  // is through the base.
  EXPECT_EQ(std::any_cast<std::string>(Assembly::InvokeMethod(type, &dog, "Fetch", {})), "ball");
  EXPECT_EQ(std::any_cast<std::string>(Assembly::InvokeMethod(type, &dog, "Speak", {})), "...");
  PlainRecord other;
  // Fetch exists on the given type, but the object is not a Dog, so the call is refused before it
  // could run on the wrong object.
  EXPECT_THROW(Assembly::InvokeMethod(type, &other, "Fetch", {}), alder::ArgumentException);
}

TEST_F(LateCallTest, OnAnObjectChecksItsArgumentsInOrder) {
  Dog dog;
  const alder::TypeInfo* dogType = &alder::TypeRegistry::Get<Dog>();
  // Null variables with a type, unlike a bare nullptr, let overload resolution choose between the
  // form with a type and the one without.
  const alder::TypeInfo* noType = nullptr;
  Dog* noDog = nullptr;
  // Turns the outcome into text that starts with the kind of exception, so one comparison covers
  // both kind and message. Any other exception escapes and fails the test.
  const auto message = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const alder::ArgumentNullException& e) {
      return std::string("ArgumentNull: ") + e.Message();
    } catch (const alder::NullReferenceException& e) {
      return std::string("NullReference: ") + e.Message();
    }
    return "no exception";
  };
  EXPECT_EQ(message([&] { Assembly::InvokeMethod(noDog, "Speak", {}); }),
            "NullReference: Obj is invalid !");
  EXPECT_EQ(message([&] { Assembly::InvokeMethod(&dog, "", {}); }),
            "ArgumentNull: MethodName is invalid !");
  // Several arguments are wrong at once here, and the one reported reveals the order: type, then
  // object, then method name. The search for the method comes last.
  EXPECT_EQ(message([&] { Assembly::InvokeMethod(noType, noDog, "", {}); }),
            "ArgumentNull: Type is invalid !");
  EXPECT_EQ(message([&] { Assembly::InvokeMethod(dogType, noDog, "", {}); }),
            "NullReference: Obj is invalid !");
  EXPECT_EQ(message([&] { Assembly::InvokeMethod(dogType, &dog, "", {}); }),
            "ArgumentNull: MethodName is invalid !");
  EXPECT_EQ(message([&] { Assembly::InvokeMethod(dogType, &dog, "Bark", {}); }),
            "NullReference: Type : CorvidFramework.Tests.Dog can not find method : Bark !");
}

}  // namespace
}  // namespace CorvidFramework::test
