// The content-callable mark: only methods a class marks itself may be called by a name that
// comes from content (animation events).
#include <gtest/gtest.h>

#include "engine/core/object/object.hpp"
#include "engine/core/reflection/method_info.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace content_callable_test {

struct OtherTag {};

class Legs : public alder::Object {
 public:
  void Step() {}
  void Quit() {}
  void Tagged() {}
  void Kick(int) {}
  void Kick(float) {}
};

// Overrides Step without marking it: the derived class's own registration says nothing.
class RobotLegs : public Legs {
 public:
  void Step() {}
};

}  // namespace content_callable_test

ALDER_TYPE(content_callable_test::Legs, alder::Object, "Test.ContentLegs",
           methods(Step, Quit, Tagged), overload(Kick, void(int)), overload(Kick, void(float)),
           method_traits(Step, alder::ContentCallable), method_traits(Kick, alder::ContentCallable),
           method_traits(Tagged, content_callable_test::OtherTag));
ALDER_TYPE(content_callable_test::RobotLegs, content_callable_test::Legs, "Test.ContentRobotLegs",
           methods(Step));

namespace content_callable_test {
namespace {

using alder::TypeRegistry;

TEST(ContentCallable, OnlyMethodsTheirOwnClassMarks) {
  struct Row {
    const alder::TypeInfo& type;
    const char* method;
    bool callable;
  };
  const Row rows[] = {
      {TypeRegistry::Get<Legs>(), "Step", true},
      {TypeRegistry::Get<Legs>(), "Quit", false},
      {TypeRegistry::Get<Legs>(), "Tagged", false},     // another tag is not the mark
      {TypeRegistry::Get<RobotLegs>(), "Step", false},  // the unmarked override is found first
      {TypeRegistry::Get<RobotLegs>(), "Quit", false},
      {TypeRegistry::Get<RobotLegs>(), "Kick", true},  // inherited: the base marked it
  };
  for (const Row& row : rows) {
    const alder::MethodInfo* method = row.type.GetMethod(row.method);
    ASSERT_NE(method, nullptr) << row.method;
    EXPECT_EQ(alder::IsContentCallable(*method), row.callable)
        << row.type.FullName() << "." << row.method;
  }
}

TEST(ContentCallable, MarksEveryOverloadOfTheName) {
  const auto overloads = TypeRegistry::Get<Legs>().GetMethods("Kick");
  ASSERT_EQ(overloads.size(), 2u);
  for (const alder::MethodInfo* method : overloads) EXPECT_TRUE(alder::IsContentCallable(*method));
}

}  // namespace
}  // namespace content_callable_test
