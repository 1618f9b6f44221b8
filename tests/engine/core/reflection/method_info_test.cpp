/*
 * Registers a small class hierarchy with ALDER_TYPE, then looks its methods up by name and calls
 * them with type-erased arguments. Most tests fetch a MethodInfo through TypeRegistry, invoke it
 * on a local object and check the returned std::any, the object's changed state or the exception.
 * The ALDER_TYPE lines decide what can be found: a method left out of them has no descriptor, so
 * the tables below depend on those lists.
 */
#include "engine/core/reflection/method_info.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/routine/routine.hpp"

namespace refl_test {

struct Collision {
  int hits = 0;
};

class Robot : public alder::Object {
  // Lets the registration reach the private Secret, which the invoke table later calls by name.
  ALDER_REFLECT_FRIEND(Robot);

 public:
  int Beep() { return ++beeps; }
  void Say(const std::string& text) { said = text; }
  float Add(float a, int b) const { return a + static_cast<float>(b); }
  // Both overloads replace the whole vector, so its length shows which one ran: Move(8) leaves
  // {8}, Move(3, 4) leaves {3, 4}.
  void Move(int x) { moved = {x}; }
  void Move(int x, int y) { moved = {x, y}; }
  static int Twice(int x) { return 2 * x; }
  void Hit(Collision& collision) { collision.hits += 1; }
  std::unique_ptr<int> Issue() { return std::make_unique<int>(5); }
  alder::Routine Blink() { co_return; }

  int beeps = 0;
  std::string said;
  std::vector<int> moved;

 private:
  int Secret() const { return 13; }
};

class Android : public Robot {
 public:
  // Hides the base method instead of overriding it, as Robot::Beep is not virtual. The result
  // tells them apart: -1 here, 1 from a fresh Robot.
  int Beep() { return -1; }
};

}  // namespace refl_test

// Move needs its signature spelled out because the bare name would not say which of the two member
// functions is meant.
ALDER_TYPE(refl_test::Robot, alder::Object, "Test.Robot",
           methods(Beep, Say, Add, Twice, Hit, Issue, Blink, Secret), overload(Move, void(int)),
           overload(Move, void(int, int)));
ALDER_TYPE(refl_test::Android, refl_test::Robot, "Test.Android", methods(Beep));

namespace refl_test {
namespace {

using alder::MethodInfo;
using alder::TypeRegistry;

// Throws on an unknown name, so a missing registration fails the test with that name instead of
// dereferencing null.
const MethodInfo& RobotMethod(const char* name) {
  const MethodInfo* method = TypeRegistry::Get<Robot>().GetMethod(name);
  if (!method) throw std::logic_error(std::string("no method ") + name);
  return *method;
}

// The casts match the exact held type, so a double would fall through to its type name.
// std::to_string prints a float with six decimals, which is why 3.5f is expected as "3.500000".
std::string Text(const std::any& value) {
  if (!value.has_value()) return "void";
  if (const int* i = std::any_cast<int>(&value)) return std::to_string(*i);
  if (const float* f = std::any_cast<float>(&value)) return std::to_string(*f);
  return value.type().name();
}

TEST(MethodInfoInvoke, CallsByNameWithConvertedArguments) {
  struct Row {
    const char* method;
    std::vector<std::any> args;
    const char* result;
  };
  // The rows cover conversions too: a string literal becomes std::string, {1, 2.0} becomes 1.0f
  // and 2 and gives 3, and empty values become zeros.
  const Row rows[] = {
      {"Beep", {}, "1"},
      {"Say", {"hello"}, "void"},
      {"Add", {1.5f, 2}, "3.500000"},
      {"Add", {1, 2.0}, "3.000000"},
      {"Add", {std::any{}, std::any{}}, "0.000000"},
      {"Twice", {21}, "42"},
      {"Secret", {}, "13"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method);
    // A new object for each row keeps the count in Beep at 1 whatever the row order.
    Robot robot;
    EXPECT_EQ(Text(RobotMethod(row.method).Invoke(&robot, row.args)), row.result);
  }
  Robot robot;
  RobotMethod("Say").Invoke(&robot, {std::string("hi")});
  EXPECT_EQ(robot.said, "hi");
  // A static method needs no target, so a null instance is accepted here.
  EXPECT_EQ(Text(RobotMethod("Twice").Invoke(nullptr, {4})), "8");
}

TEST(MethodInfoInvoke, DescribesItsSignature) {
  const MethodInfo& add = RobotMethod("Add");
  EXPECT_EQ(add.ParameterCount(), 2u);
  EXPECT_EQ(std::vector<std::type_index>(add.ParameterTypes().begin(), add.ParameterTypes().end()),
            (std::vector<std::type_index>{typeid(float), typeid(int)}));
  EXPECT_EQ(add.ReturnType(), std::type_index(typeid(float)));
  EXPECT_FALSE(add.IsStatic());
  EXPECT_TRUE(RobotMethod("Twice").IsStatic());
  // Say takes a const std::string&, but typeid ignores references and top-level const, so the
  // plain string type is expected.
  EXPECT_EQ(RobotMethod("Say").ParameterTypes()[0], std::type_index(typeid(std::string)));
  EXPECT_EQ(RobotMethod("Say").ReturnType(), std::type_index(typeid(void)));
  EXPECT_EQ(&add.DeclaringType(), &TypeRegistry::Get<Robot>());
}

TEST(MethodInfoInvoke, OverloadsAreTellApartByParameterCount) {
  const alder::TypeInfo& type = TypeRegistry::Get<Robot>();
  EXPECT_EQ(type.GetMethods("Move").size(), 2u);
  Robot robot;
  type.GetMethod("Move", 2)->Invoke(&robot, {3, 4});
  EXPECT_EQ(robot.moved, (std::vector<int>{3, 4}));
  type.GetMethod("Move", 1)->Invoke(&robot, {8});
  EXPECT_EQ(robot.moved, (std::vector<int>{8}));
  EXPECT_EQ(type.GetMethod("Move", 3), nullptr);
  EXPECT_EQ(type.GetMethod("Fly"), nullptr);
}

TEST(MethodInfoInvoke, MostDerivedFirstAndInheritedMethodsReachTheBase) {
  const alder::TypeInfo& android = TypeRegistry::Get<Android>();
  const std::vector<const MethodInfo*> beeps = android.GetMethods("Beep");
  ASSERT_EQ(beeps.size(), 2u);
  EXPECT_EQ(&beeps[0]->DeclaringType(), &android);
  EXPECT_EQ(&beeps[1]->DeclaringType(), &TypeRegistry::Get<Robot>());
  EXPECT_EQ(android.GetMethod("Beep"), beeps[0]);

  Android bot;
  const MethodInfo* say = android.GetMethod("Say");
  ASSERT_NE(say, nullptr);
  // InvokeOn gets a pointer and a count, so the argument needs a named std::any that outlives the
  // call.
  const std::any text = std::string("through the base");
  say->InvokeOn(bot, {&text, 1});
  EXPECT_EQ(bot.said, "through the base");
  EXPECT_EQ(Text(beeps[0]->InvokeOn(bot, {})), "-1");
}

TEST(MethodInfoInvoke, NonConstReferenceParametersTakeAPointer) {
  Robot robot;
  Collision collision;
  // A pointer and a std::ref must both reach the caller's object: two calls give 2 hits, while a
  // copy would leave 0.
  RobotMethod("Hit").Invoke(&robot, {&collision});
  RobotMethod("Hit").Invoke(&robot, {std::ref(collision)});
  EXPECT_EQ(collision.hits, 2);
}

TEST(MethodInfoInvoke, MoveOnlyResultsComeBackShared) {
  Robot robot;
  const MethodInfo& issue = RobotMethod("Issue");
  EXPECT_TRUE(issue.IsReturnBoxed());
  EXPECT_EQ(issue.ReturnType(), std::type_index(typeid(std::unique_ptr<int>)));
  const std::any ticket = issue.Invoke(&robot, {});
  // std::any can hold only copyable values, so the unique_ptr arrives inside a shared_ptr. The
  // first dereference yields the unique_ptr, the second the 5. ReturnType still names the
  // unwrapped type.
  EXPECT_EQ(**std::any_cast<std::shared_ptr<std::unique_ptr<int>>>(ticket), 5);

  const std::any routine = RobotMethod("Blink").Invoke(&robot, {});
  const auto* held = std::any_cast<std::shared_ptr<alder::Routine>>(&routine);
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(static_cast<bool>(**held));
  EXPECT_FALSE(RobotMethod("Beep").IsReturnBoxed());
}

TEST(MethodInfoInvoke, RefusesWrongArityArgumentsAndTargets) {
  Robot robot;
  Collision collision;
  struct Row {
    const char* method;
    void* instance;
    std::vector<std::any> args;
    const char* message;
  };
  const Row rows[] = {
      {"Add", &robot, {1.0f}, "Parameter count mismatch."},
      {"Beep", &robot, {1}, "Parameter count mismatch."},
      {"Add",
       &robot,
       {std::string("one"), 2},
       "Object of type 'std::string' cannot be converted to type 'float'."},
      {"Hit",
       &robot,
       {collision},
       "Object of type 'refl_test::Collision' cannot be converted to type "
       "'refl_test::Collision&'."},
      {"Beep", nullptr, {}, "Non-static method requires a target."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    // The rows span two exception classes. Either is accepted, and the message decides whether the
    // refusal was the right one.
    try {
      RobotMethod(row.method).Invoke(row.instance, row.args);
      ADD_FAILURE() << "no exception";
    } catch (const alder::ArgumentException& e) {
      EXPECT_STREQ(e.what(), row.message);
    } catch (const alder::InvalidCastException& e) {
      EXPECT_STREQ(e.what(), row.message);
    }
  }
  // Neither refused Beep call may have entered the method.
  EXPECT_EQ(robot.beeps, 0);
}

}  // namespace
}  // namespace refl_test
