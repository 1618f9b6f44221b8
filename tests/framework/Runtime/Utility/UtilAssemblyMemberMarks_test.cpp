// Util::Assembly's scans of method attributes, its static-field traversal and IsReferenceType,
// over the method_traits, static_fields and value_type clauses of the registrations.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/reflection/method_info.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace MemberMarks {

// A tag has to descend from alder::Attribute to be accepted by the method scans, and the
// registration repeats that base.
struct CommandAttribute : alder::Attribute {};
// Derives from CommandAttribute so the tests can tell exact matching from matching by ancestry:
// Spawn is marked with this type alone and does not turn up in a search for CommandAttribute.
struct CheatAttribute : CommandAttribute {};
// Registered without alder::Attribute as its base, so a scan gets a real type and must refuse it
// for its ancestry, not for being null.
struct NotAnAttribute {};

// Offers the kinds of method a scan has to treat differently: virtual ones, an overloaded pair and
// a static one. Clear is registered but carries no mark, so it would appear in the results if
// marks were ignored.
class Console {
 public:
  virtual ~Console() = default;
  virtual void Help() {}
  virtual void Clear() {}
  // The two overloads are registered one by one, while a single method_traits clause names just
  // Log. The expected lists hold both, so a mark put on a name covers all its registered
  // overloads.
  void Log(int) {}
  void Log(int, int) {}
  static void Boot() {}
};
class GameConsole : public Console {
 public:
  void Help() override {}  // overrides a command without being marked itself
  void Spawn() {}
  void Quiet() {}
};
class Settings {
  // The registration stands outside the class and names the private _muted, so it needs access
  // granted here.
  ALDER_REFLECT_FRIEND(Settings);

 public:
  static inline int volume = 7;
  static inline std::string language = "en";
  int instanceValue = 1;

 private:
  static inline bool _muted = true;
};
struct Point {
  int x = 0;
};

}  // namespace MemberMarks

ALDER_TYPE(MemberMarks::CommandAttribute, alder::Attribute, "MemberMarks.CommandAttribute");
ALDER_TYPE(MemberMarks::CheatAttribute, MemberMarks::CommandAttribute,
           "MemberMarks.CheatAttribute");
ALDER_TYPE(MemberMarks::NotAnAttribute, void, "MemberMarks.NotAnAttribute");
// The order of these clauses matters to the tests: Boot is listed in methods() and the Log
// overloads come after it, so a scan yields Boot before Log although the class declares them the
// other way round.
ALDER_TYPE(MemberMarks::Console, void, "MemberMarks.Console", methods(Help, Clear, Boot),
           overload(Log, void(int)), overload(Log, void(int, int)),
           method_traits(Help, MemberMarks::CommandAttribute),
           method_traits(Log, MemberMarks::CommandAttribute, MemberMarks::CheatAttribute),
           method_traits(Boot, MemberMarks::CommandAttribute));
ALDER_TYPE(MemberMarks::GameConsole, MemberMarks::Console, "MemberMarks.GameConsole",
           methods(Help, Spawn, Quiet), method_traits(Spawn, MemberMarks::CheatAttribute));
// The split between fields and static_fields decides what the traversal of a type reports: the
// three static members, but not instanceValue.
ALDER_TYPE(MemberMarks::Settings, void, "MemberMarks.Settings", fields(instanceValue),
           static_fields(volume, language, _muted));
// value_type() is what sets Point apart from Settings in the IsReferenceType test; both are
// otherwise plain classes.
ALDER_TYPE(MemberMarks::Point, void, "MemberMarks.Point", fields(x), value_type());

namespace CorvidFramework::test {
namespace {

using namespace MemberMarks;
using Util::Assembly;
using Names = std::vector<std::string>;

template <class T>
const alder::TypeInfo* TypeOf() {
  return &alder::TypeRegistry::Get<T>();
}

// "Console.Log/1": the declaring class, the name and the parameter count tell the methods apart.
Names Described(const Assembly::MethodList& methods) {
  Names names;
  for (const alder::MethodInfo* method : methods) {
    // DeclaringType is the class that declares the method, not the one searched, so a Log found
    // through GameConsole still reads "Console.Log/1".
    names.push_back(method->DeclaringType().Name() + "." + method->Name() + "/" +
                    std::to_string(method->ParameterCount()));
  }
  return names;
}

TEST(AssemblyMemberMarksTest, MethodsCarryingATagOwnAndInherited) {
  struct Case {
    const char* what;
    Assembly::MethodList found;
    Names expected;
  };
  // The scans run while this table is built, so one that throws ends the test before the loop
  // compares anything. In the module case the five entries are two from Console, then Spawn plus
  // the two inherited Logs from GameConsole; a method reached through two classes is kept twice.
  const Case cases[] = {
      {"own methods in registration order, static ones too",
       Assembly::GetTypeMethodsByAttribute<CommandAttribute>(TypeOf<Console>()),
       {"Console.Help/0", "Console.Boot/0", "Console.Log/1", "Console.Log/2"}},
      // The override of Help is listed in place of Console's and carries nothing of its own; a
      // base's static method is not listed.
      {"derived, not inherited",
       Assembly::GetTypeMethodsByAttribute<CommandAttribute>(TypeOf<GameConsole>()),
       {"Console.Log/1", "Console.Log/2"}},
      {"derived, inherited",
       Assembly::GetTypeMethodsByAttribute<CommandAttribute>(TypeOf<GameConsole>(), true),
       {"GameConsole.Help/0", "Console.Log/1", "Console.Log/2"}},
      {"the searched class first, the tag second; a tag is matched exactly",
       Assembly::GetTypeMethodsByAttribute<GameConsole, CheatAttribute>(),
       {"GameConsole.Spawn/0", "Console.Log/1", "Console.Log/2"}},
      {"tag as a type",
       Assembly::GetTypeMethodsByAttribute(TypeOf<GameConsole>(), TypeOf<CommandAttribute>(), true),
       {"GameConsole.Help/0", "Console.Log/1", "Console.Log/2"}},
      {"a module, in module order",
       Assembly::GetAssemblyMethodsByAttribute<CheatAttribute>(
           Assembly::GetAssembly("MemberMarks")),
       {"Console.Log/1", "Console.Log/2", "GameConsole.Spawn/0", "Console.Log/1", "Console.Log/2"}},
      {"a class without marks",
       Assembly::GetTypeMethodsByAttribute<CommandAttribute>(TypeOf<Settings>(), true),
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Described(c.found), c.expected) << c.what;
}

// The searched class, the tag and the module each have their own text when null. A tag that is a
// valid type but unsuitable gives NotImplementedException instead.
TEST(AssemblyMemberMarksTest, MethodScansRefuseMissingArgumentsAndTagsThatAreNoAttribute) {
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
      [] { Assembly::GetTypeMethodsByAttribute(nullptr, TypeOf<CommandAttribute>(), false); },
      "Type is invalid !"));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
      [] { Assembly::GetTypeMethodsByAttribute(TypeOf<Console>(), nullptr, false); },
      "AttributeType is invalid !"));
  EXPECT_TRUE(ThrowsExactly<alder::NotImplementedException>(
      [] {
        Assembly::GetTypeMethodsByAttribute(TypeOf<Console>(), TypeOf<NotAnAttribute>(), false);
      },
      "MemberMarks.NotAnAttribute is not inherit from Attribute!"));
  // The root attribute class is refused too: a tag must be derived from it, not be it.
  EXPECT_TRUE(ThrowsExactly<alder::NotImplementedException>(
      [] {
        Assembly::GetTypeMethodsByAttribute(TypeOf<Console>(), TypeOf<alder::Attribute>(), false);
      },
      "Alder.Attribute is not inherit from Attribute!"));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
      [] { Assembly::GetTypeMethodsByAttribute<CommandAttribute>(nullptr); }, "Type is invalid !"));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
      [] { Assembly::GetAssemblyMethodsByAttribute<CommandAttribute>(nullptr); },
      "assembly is invalid !"));
}

TEST(AssemblyMemberMarksTest, TypeFieldsAreTheStaticOnesReadWithoutAnObject) {
  std::vector<std::pair<std::string, std::any>> seen;
  const auto record = [&](const std::string& name, const std::any& value) {
    // Appends without clearing, so a test that traverses twice has to empty the vector in between.
    seen.emplace_back(name, value);
  };
  Assembly::TraverseTypeFileds<Settings>(record);
  // Has to be an ASSERT, since the lines below index seen[0] to seen[2].
  ASSERT_EQ(seen.size(), 3u) << "the instance field is not among them";
  EXPECT_EQ(seen[0].first, "volume");
  // any_cast demands the exact stored type and throws otherwise, so these lines check the type of
  // each value as well as its content.
  EXPECT_EQ(std::any_cast<int>(seen[0].second), 7);
  EXPECT_EQ(seen[1].first, "language");
  EXPECT_EQ(std::any_cast<std::string>(seen[1].second), "en");
  EXPECT_EQ(seen[2].first, "_muted");
  EXPECT_TRUE(std::any_cast<bool>(seen[2].second));
  EXPECT_EQ(Assembly::GetTypeAllString(TypeOf<Settings>()), Names{"instanceValue"})
      << "instance members stay as they were";

  // Console registers no static fields, so the handler must not run; without the clear the three
  // entries from Settings would still be there.
  seen.clear();
  Assembly::TraverseTypeFileds(TypeOf<Console>(), record);
  EXPECT_TRUE(seen.empty());

  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
      [&] { Assembly::TraverseTypeFileds(nullptr, record); }, "type is invalid"));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
      [] { Assembly::TraverseTypeFileds(TypeOf<Settings>(), nullptr); }, "handler is invalid"));
}

TEST(AssemblyMemberMarksTest, ReferenceTypesAreTheClassesThatAreNoValueTypes) {
  // The table below stores pointers to these locals, so they must live until the loop has
  // finished.
  GameConsole console;
  Settings settings;
  Point point;
  int number = 3;
  double real = 0.5;
  alder::Vector3 vector;
  std::string text;
  struct Case {
    const char* what;
    Util::ObjectPointer obj;
    bool reference;
  };
  const Case cases[] = {
      {"a class, seen through its base", static_cast<Console*>(&console), true},
      {"a plain record", &settings, true},
      {"a text", &text, true},
      {"a struct registered as a value type", &point, false},
      {"an int", &number, false},
      {"a double", &real, false},
      {"a math type", &vector, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Assembly::IsReferenceType(c.obj), c.reference) << c.what;
  // Null has no type to classify, so it is answered with an exception and not with false.
  EXPECT_THROW(Assembly::IsReferenceType(nullptr), alder::NullReferenceException);
}

}  // namespace
}  // namespace CorvidFramework::test
