// The vector extensions: the x-z plane conversions and turning about a pivot.
#include <gtest/gtest.h>

#include "framework/Runtime/Extensions/Alder/VectorExts.hpp"

namespace CorvidFramework::test {
namespace {

using alder::Vector2;
using alder::Vector3;

// World y is dropped and z becomes the second component. On the way back y is 0 unless a height is
// passed.
TEST(VectorExtsTest, ConversionsUseTheHorizontalPlane) {
  const Vector2 flat = VectorExts::ConvertToVector2(Vector3(1, 2, 3));
  EXPECT_EQ(flat, Vector2(1, 3));
  EXPECT_EQ(VectorExts::ConvertToVector3(Vector2(1, 3)), Vector3(1, 0, 3));
  EXPECT_EQ(VectorExts::ConvertToVector3(Vector2(1, 3), 7), Vector3(1, 7, 3));
}

// The offset from the pivot is turned, then the pivot is added back. For (2, 5) about (2, 2), the
// offset (0, 3) turned by 90 degrees is (-3, 0), which gives (-1, 2).
TEST(VectorExtsTest, RotateTurnsCounterClockwiseAboutThePivot) {
  struct Case {
    Vector2 v;
    float angle;
    Vector2 pivot;
    Vector2 expected;
  };
  const Case cases[] = {
      {{1, 0}, 90, {0, 0}, {0, 1}},  {{1, 0}, -90, {0, 0}, {0, -1}}, {{3, 2}, 180, {2, 2}, {1, 2}},
      {{2, 5}, 90, {2, 2}, {-1, 2}}, {{4, 4}, 0, {1, 1}, {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const Vector2 turned = VectorExts::Rotate(c.v, c.angle, c.pivot);
    EXPECT_NEAR(turned.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(turned.y, c.expected.y, 1e-5f);
  }
}

}  // namespace
}  // namespace CorvidFramework::test
