/*
 * Checks the guards of Assert by what reaches the caller: the exact exception type and text, or
 * which callback ran. Callback cases go through the Calls counters, whose closures add to one
 * shared object, so the expected numbers are running totals and depend on the order of the
 * statements in a test. The small types registered at the top feed the two IsAssignable tests,
 * which look at how types are related and at the names reported for them. The first test is the
 * one that creates a scene object, to tell a destroyed object from a null reference.
 */
#include "framework/Runtime/Utility/UtilAssert.hpp"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace assert_test {
struct Animal {
  virtual ~Animal() = default;
  // The initialiser is needed: without it the const Animal and const Dog objects in the last test
  // could not be default-initialised and would not compile.
  int legs = 4;
};
struct Dog : Animal {};
struct Rock {};
// Left out of the registrations below on purpose of the last test, which expects the C++ name
// assert_test::Stray in the error text where registered types show their "Tests." name.
struct Stray {};
}  // namespace assert_test

// The second argument is the base type, void for none; the third is the name that the cast errors
// print.
ALDER_TYPE(assert_test::Animal, void, "Tests.Animal");
ALDER_TYPE(assert_test::Dog, assert_test::Animal, "Tests.Dog");
ALDER_TYPE(assert_test::Rock, void, "Tests.Rock");

namespace {

using assert_test::Animal;
using assert_test::Dog;
using assert_test::Rock;
using CorvidFramework::test::ThrowsExactly;
using CorvidFramework::Util::Assert;

// Which of the callbacks ran.
struct Calls {
  int present = 0;
  int absent = 0;
  // The closure captures this, so the Calls object must outlive the returned action and stay where
  // it is.
  Assert::Action Present() {
    return [this] { ++present; };
  }
  Assert::Action Absent() {
    return [this] { ++absent; };
  }
};

class UtilAssertTest : public alder::test::EngineTest {};

TEST_F(UtilAssertTest, AbsentMeansANullReferenceOnly) {
  int value = 0;
  EXPECT_TRUE(Assert::IsNull(static_cast<int*>(nullptr)));
  EXPECT_TRUE(Assert::IsNull(nullptr));
  EXPECT_TRUE(Assert::IsNull(std::shared_ptr<int>()));
  EXPECT_TRUE(Assert::IsNull(std::optional<int>()));
  EXPECT_TRUE(Assert::IsNull(std::any()));
  EXPECT_TRUE(Assert::IsNull(std::function<void()>()));
  EXPECT_TRUE(Assert::IsNull(Assert::Action()));
  EXPECT_TRUE(Assert::IsNull(alder::Ref<alder::SceneObject>()));

  EXPECT_FALSE(Assert::IsNull(&value));
  // Zero is a value here, not a null pointer, and the same goes for an optional that holds zero.
  EXPECT_FALSE(Assert::IsNull(0));
  EXPECT_FALSE(Assert::IsNull(std::optional<int>(0)));
  EXPECT_FALSE(Assert::IsNull(std::string()));

  // A destroyed engine object is still a reference: the engine's null test is not applied.
  alder::Ref<alder::SceneObject> destroyed(alder::SceneObject::Create("gone"));
  alder::DestroyImmediate(destroyed);
  // Guards the two checks below: they say something about destroyed objects only if the engine's
  // own test already reports this one as gone.
  ASSERT_FALSE(destroyed);
  EXPECT_FALSE(Assert::IsNull(destroyed));
  EXPECT_NO_THROW(Assert::NotNull(destroyed));
}

TEST_F(UtilAssertTest, NotNullThrowsItsFixedTexts) {
  const int* absent = nullptr;
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>([&] { Assert::NotNull(absent); },
                                                          "objectisEmpty !"));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
      [&] { Assert::NotNull(absent, "target missing"); }, "target missing"));
  // A message that is not a string is turned into text, so the number 42 arrives as "42".
  EXPECT_TRUE(
      ThrowsExactly<alder::ArgumentNullException>([&] { Assert::NotNull(absent, 42); }, "42"));
  // With a callback but no second one for the null case, a null argument still throws, under a
  // different text from the plain form.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>([&] { Assert::NotNull(absent, [] {}); },
                                                          "objectis null !"));
  const int present = 1;
  EXPECT_NO_THROW(Assert::NotNull(&present));
  EXPECT_NO_THROW(Assert::NotNull(&present, "unused"));
}

TEST_F(UtilAssertTest, NullAndNotNullRunTheMatchingCallback) {
  const int value = 1;
  const int* present = &value;
  const int* absent = nullptr;
  Calls calls;

  Assert::NotNull(present, calls.Present());
  Assert::NotNull(present, calls.Present(), calls.Absent());
  Assert::NotNull(absent, calls.Present(), calls.Absent());
  // IsNull takes its callbacks in the opposite order to NotNull: first the one for null, then the
  // one for a present value.
  Assert::IsNull(absent, calls.Absent());
  Assert::IsNull(present, calls.Absent());
  Assert::IsNull(present, calls.Absent(), calls.Present());
  Assert::IsNull(absent, calls.Absent(), calls.Present());
  // Present ran for the two NotNull calls on a present value and for IsNull(present, ...) with two
  // callbacks. Absent ran once from NotNull and twice from IsNull.
  EXPECT_EQ(calls.present, 3);
  EXPECT_EQ(calls.absent, 3);

  // A missing callback is skipped, never an error.
  EXPECT_NO_THROW(Assert::NotNull(absent, calls.Present(), nullptr));
  EXPECT_NO_THROW(Assert::NotNull(present, nullptr));
  EXPECT_NO_THROW(Assert::IsNull(absent, nullptr, nullptr));
  EXPECT_EQ(calls.present, 3);
}

TEST_F(UtilAssertTest, StateThrowsAPlainErrorOrRunsTheCallback) {
  EXPECT_TRUE(
      ThrowsExactly<alder::Exception>([] { Assert::State(false); }, "this state must be true"));
  EXPECT_TRUE(ThrowsExactly<alder::Exception>(
      [] { Assert::State(false, "count must be positive"); }, "count must be positive"));
  Calls calls;
  EXPECT_TRUE(
      ThrowsExactly<alder::Exception>([&] { Assert::State(false, "no", calls.Present()); }, "no"));
  // Without a message a false state neither throws nor runs the callback, unlike the form with a
  // message just above.
  Assert::State(false, calls.Present());
  EXPECT_EQ(calls.present, 0);

  Assert::State(true);
  Assert::State(true, calls.Present());
  Assert::State(true, "unused", calls.Present());
  EXPECT_EQ(calls.present, 2);
}

TEST_F(UtilAssertTest, PredicateRunsTheCallbackMatchingTheAnswer) {
  Calls calls;
  Assert::Predicate([] { return true; }, calls.Present());
  Assert::Predicate([] { return false; }, calls.Present());
  Assert::Predicate([] { return false; }, calls.Present(), calls.Absent());
  // The answer is true but its callback is null, so nothing runs and absent stays at 1.
  Assert::Predicate([] { return true; }, nullptr, calls.Absent());
  EXPECT_EQ(calls.present, 1);
  EXPECT_EQ(calls.absent, 1);

  const char* nullReference = "Object reference not set to an instance of an object.";
  // A missing predicate is an error, whereas a missing callback is skipped.
  EXPECT_TRUE(ThrowsExactly<alder::NullReferenceException>(
      [&] { Assert::Predicate(nullptr, calls.Present()); }, nullReference));
  EXPECT_TRUE(ThrowsExactly<alder::NullReferenceException>(
      [&] { Assert::Predicate(nullptr, calls.Present(), calls.Absent()); }, nullReference));
}

TEST_F(UtilAssertTest, TypedPredicateHandsTheArgumentOn) {
  int seen = 0;
  Assert::Predicate<int>(
      7, [](const int& v) { return v > 5; }, [&](const int& v) { seen = v; });
  EXPECT_EQ(seen, 7);
  // 3 > 5 is false, so the callback is not run and seen keeps the 7 from the first call.
  Assert::Predicate<int>(
      3, [](const int& v) { return v > 5; }, [&](const int& v) { seen = v; });
  EXPECT_EQ(seen, 7);
  // Unlike the untyped form, a null predicate does not throw here; the callback does not run
  // either, or seen would become 3.
  EXPECT_NO_THROW(Assert::Predicate<int>(3, nullptr, [&](const int& v) { seen = v; }));
  EXPECT_NO_THROW(Assert::Predicate<int>(
      9, [](const int&) { return true; }, nullptr));
  EXPECT_EQ(seen, 7);
}

TEST_F(UtilAssertTest, ExceptionCatcherDropsAnyErrorAndRunsTheHandlerOnce) {
  Calls calls;
  Assert::ExceptionCatcher([] { throw alder::InvalidOperationException(); }, calls.Absent());
  Assert::ExceptionCatcher([] { throw std::runtime_error("plain"); }, calls.Absent());
  // Something that is not an exception class is swallowed too, so catching a common base type
  // would not be enough.
  Assert::ExceptionCatcher([] { throw 42; }, calls.Absent());
  EXPECT_EQ(calls.absent, 3);

  Assert::ExceptionCatcher(calls.Present(), calls.Absent());
  EXPECT_EQ(calls.present, 1);
  EXPECT_EQ(calls.absent, 3);

  EXPECT_NO_THROW(Assert::ExceptionCatcher([] { throw 1; }, nullptr));
  // With no action there is nothing to fail, so the handler is not run and absent stays at 3.
  EXPECT_NO_THROW(Assert::ExceptionCatcher(nullptr, calls.Absent()));
  EXPECT_EQ(calls.absent, 3);
}

TEST_F(UtilAssertTest, IsAssignableCallsBackOnlyForUnrelatedTypes) {
  Calls calls;
  Assert::IsAssignable<Animal, Dog>(calls.Absent());
  Assert::IsAssignable<Animal, Animal>(calls.Absent());
  EXPECT_EQ(calls.absent, 0);
  Assert::IsAssignable<Animal, Rock>(calls.Absent());
  // Direction matters: the first type is the target, and an Animal is not necessarily a Dog.
  Assert::IsAssignable<Dog, Animal>(calls.Absent());
  EXPECT_EQ(calls.absent, 2);
}

TEST_F(UtilAssertTest, IsAssignableWithValuesThrowsInvalidCastNamingBothTypes) {
  const Rock rock;
  const Dog dog;
  const Animal animal;
  // The null callback does not soften the failure. The expected text has no space between the
  // first type name and the word after it, and must match as it stands.
  EXPECT_TRUE(ThrowsExactly<alder::InvalidCastException>(
      [&] { Assert::IsAssignable<Animal, Rock>(rock, nullptr); },
      "SuperType : Tests.Animalunssignable from subType : Tests.Rock"));
  EXPECT_TRUE(ThrowsExactly<alder::InvalidCastException>(
      [&] { Assert::IsAssignable<Dog, Animal>(dog, animal, nullptr); },
      "SuperType : Tests.Dogunssignable from subType : Tests.Animal"));
  EXPECT_TRUE(ThrowsExactly<alder::InvalidCastException>(
      [&] { Assert::IsAssignable<Rock, assert_test::Stray>(assert_test::Stray{}, nullptr); },
      "SuperType : Tests.Rockunssignable from subType : assert_test::Stray"));

  const Dog* handed = nullptr;
  Assert::IsAssignable<Animal, Dog>(dog, [&](const Dog& d) { handed = &d; });
  // Comparing addresses shows that the callback gets the caller's own object, not a copy.
  EXPECT_EQ(handed, &dog);
  const Animal* super = nullptr;
  Assert::IsAssignable<Animal, Dog>(animal, dog, [&](const Animal& a, const Dog& d) {
    super = &a;
    handed = &d;
  });
  EXPECT_EQ(super, &animal);
  EXPECT_EQ(handed, &dog);
}

}  // namespace
