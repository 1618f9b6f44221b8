/*
 * Checks two ways of narrowing a value to another type: As answers null when the type does not
 * match, while CastTo raises an InvalidCastException. Both are run over raw pointers and over
 * std::any, and As over shared pointers as well. The fixture types are registered under fixed
 * names, because the error texts are compared word for word.
 */
#include "framework/Runtime/Extensions/BaseType/ObjectExts.hpp"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace fixture {
struct Shape {
  // A virtual member makes Shape polymorphic, so a Shape pointer can be asked at run time which
  // derived type it points to.
  virtual ~Shape() = default;
};
struct Circle : Shape {};
struct Square : Shape {};
}  // namespace fixture

ALDER_TYPE(fixture::Shape, void, "Tests.Shape");
ALDER_TYPE(fixture::Circle, fixture::Shape, "Tests.Circle");
ALDER_TYPE(fixture::Square, fixture::Shape, "Tests.Square");

namespace {

using CorvidFramework::ObjectExts;
using CorvidFramework::test::ThrowsExactly;
using fixture::Circle;
using fixture::Shape;
using fixture::Square;

TEST(ObjectExtsTest, AsGivesNullForAnotherType) {
  Circle circle;
  Shape* shape = &circle;
  EXPECT_EQ(ObjectExts::As<Circle>(shape), &circle);
  EXPECT_EQ(ObjectExts::As<Square>(shape), nullptr);
  EXPECT_EQ(ObjectExts::As<Shape>(&circle), shape);
  EXPECT_EQ(ObjectExts::As<Circle>(static_cast<Shape*>(nullptr)), nullptr);

  const std::shared_ptr<Shape> shared = std::make_shared<Circle>();
  // The addresses are compared, so the result has to share the same object and not hold a copy of
  // it.
  EXPECT_EQ(ObjectExts::As<Circle>(shared).get(), shared.get());
  EXPECT_EQ(ObjectExts::As<Square>(shared), nullptr);

  const std::any text = std::string("abc");
  ASSERT_NE(ObjectExts::As<std::string>(text), nullptr);
  EXPECT_EQ(*ObjectExts::As<std::string>(text), "abc");
  EXPECT_EQ(ObjectExts::As<std::vector<int>>(text), nullptr);
}

TEST(ObjectExtsTest, CastToRaisesForAnotherType) {
  Circle circle;
  Shape* shape = &circle;
  EXPECT_EQ(ObjectExts::CastTo<Circle>(shape), &circle);
  // A null pointer has no object whose type could be wrong, so it passes through as null instead
  // of raising.
  EXPECT_EQ(ObjectExts::CastTo<Square>(static_cast<Shape*>(nullptr)), nullptr);
  EXPECT_TRUE(ThrowsExactly<alder::InvalidCastException>(
      [&] { ObjectExts::CastTo<Square>(shape); },
      "Unable to cast object of type 'Tests.Circle' to type 'Tests.Square'."));

  const std::any text = std::string("abc");
  EXPECT_EQ(*ObjectExts::CastTo<std::string>(text), "abc");
  // An empty any counts as null in the same way.
  EXPECT_EQ(ObjectExts::CastTo<std::string>(std::any()), nullptr);
  EXPECT_TRUE(ThrowsExactly<alder::InvalidCastException>(
      [&] { ObjectExts::CastTo<Square>(text); },
      "Unable to cast object of type 'System.String' to type 'Tests.Square'."));
  // Unboxing to another plain value is the managed "specified cast".
  const std::any number = 5;
  // The any holds an int, and no widening takes place: long long is a different type, even though
  // 5 would fit.
  EXPECT_TRUE(ThrowsExactly<alder::InvalidCastException>(
      [&] { ObjectExts::CastTo<long long>(number); }, "Specified cast is not valid."));
}

}  // namespace
