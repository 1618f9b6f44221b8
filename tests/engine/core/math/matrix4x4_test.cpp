/*
 * Checks Matrix4x4 against results reached another way: points sent through a TRS matrix are
 * compared with scaling, rotating and translating them directly, inverses with the identity, and
 * projections with known corners of the view volume. The transform and inverse tests share one
 * table of cases, so a row added there runs through both. The layout test changes one matrix step
 * by step, so its later expectations depend on the earlier writes.
 */
#include "engine/core/math/matrix4x4.hpp"
#include "engine/core/base/exceptions.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/core/math_matchers.hpp"

namespace alder {
namespace {

using testing::Vector3Near;

void ExpectNearIdentity(const Matrix4x4& m, float tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(m(r, c), r == c ? 1.0f : 0.0f, tolerance) << "at " << r << "," << c;
}

struct TrsCase {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

// No scale here has a zero component, because the inverse test needs these matrices to be
// invertible. The mirrored row has determinant -1, which catches code that assumes a positive one.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},       {{1, 2, 3}, {30, 45, 60}, {1, 1, 1}},
    {{-5, 0.5f, 10}, {0, 90, 0}, {2, 3, 4}}, {{100, -200, 50}, {10, 200, 300}, {0.5f, 0.25f, 8}},
    {{0, 0, 0}, {90, 0, 0}, {-1, 1, 1}},  // mirrored
};

TEST(Matrix4x4Trs, TransformsAPointAsScaleThenRotateThenTranslate) {
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.3f, -2, 5}};
  for (const TrsCase& c : kTrsCases) {
    SCOPED_TRACE(::testing::PrintToString(c.euler));
    const Quaternion rotation = Quaternion::Euler(c.euler);
    const Matrix4x4 m = Matrix4x4::TRS(c.position, rotation, c.scale);
    // The product applies from right to left, so the scale acts first and the translation last.
    const Matrix4x4 composed =
        Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(c.scale);
    for (const Vector3 p : points) {
      // In the third case (1, 0, 0) scales to (2, 0, 0), turns 90 degrees about y to (0, 0, -2),
      // and moves to (-5, 0.5, 8).
      const Vector3 expected = c.position + rotation * Vector3::Scale(c.scale, p);
      EXPECT_THAT(m.MultiplyPoint3x4(p), Vector3Near(expected, 1e-4f));
      EXPECT_THAT(m.MultiplyPoint(p), Vector3Near(expected, 1e-4f));
      EXPECT_THAT(composed.MultiplyPoint3x4(p), Vector3Near(expected, 1e-4f));
      // MultiplyVector treats its input as a direction, so the expected value leaves out the
      // position.
      EXPECT_THAT(m.MultiplyVector(p), Vector3Near(rotation * Vector3::Scale(c.scale, p), 1e-4f));
      // A w of 1 picks up the translation column, and the bottom row (0, 0, 0, 1) must hand it
      // back unchanged.
      const Vector4 homogeneous = m * Vector4(p.x, p.y, p.z, 1.0f);
      EXPECT_THAT(Vector3(homogeneous), Vector3Near(expected, 1e-4f));
      EXPECT_FLOAT_EQ(homogeneous.w, 1.0f);
    }
    // A rotation has determinant 1, so just the scales remain: 2 * 3 * 4 = 24 for the third case.
    EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f);
  }
}

TEST(Matrix4x4Inverse, UndoesTheMatrixFromEitherSide) {
  for (const TrsCase& c : kTrsCases) {
    SCOPED_TRACE(::testing::PrintToString(c.euler));
    const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    ExpectNearIdentity(m.inverse() * m, 1e-4f);
    ExpectNearIdentity(m * m.inverse(), 1e-4f);
    const Vector3 p(4, -1, 2);
    EXPECT_THAT(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), Vector3Near(p, 1e-3f));
  }
  const Matrix4x4 projection = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
  ExpectNearIdentity(projection.inverse() * projection, 1e-4f);
  // Flattening y makes the determinant 0, so no inverse exists; the result must be the zero
  // matrix, not infinities or an exception.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());
  EXPECT_EQ(Matrix4x4::zero().determinant(), 0.0f);
}

TEST(Matrix4x4Layout, IsColumnMajorWithTranslationInTheLastColumn) {
  Matrix4x4 m = Matrix4x4::TRS({7, 8, 9}, Quaternion::identity(), {1, 2, 3});
  EXPECT_EQ(m.GetColumn(3), Vector4(7, 8, 9, 1));
  EXPECT_EQ(m.GetRow(3), Vector4(0, 0, 0, 1));
  EXPECT_EQ(m.GetRow(0), Vector4(1, 0, 0, 7));
  EXPECT_EQ(m[12], 7.0f);  // index = row + column * 4
  EXPECT_EQ(m[5], 2.0f);
  EXPECT_EQ(m(2, 3), 9.0f);
  // The digits in a field name are row, then column: m01 is row 0, column 1, which is flat index
  // 4.
  EXPECT_EQ(m.m13, 8.0f);
  m.SetColumn(1, {1, 2, 3, 4});
  EXPECT_EQ(m.m01, 1.0f);
  EXPECT_EQ(m.m31, 4.0f);
  m[15] = 5.0f;
  EXPECT_EQ(m.m33, 5.0f);
  EXPECT_EQ(m.transpose().GetRow(1), m.GetColumn(1));
  EXPECT_EQ(Matrix4x4::identity() * m, m);

  struct Throws {
    const char* what;
    void (*call)();
  };
  // Column 4 at row 0 works out to flat index 16, one past the end, and shares its message with
  // the flat indexer.
  const Throws throws[] = {
      {"Invalid matrix index!", [] { (void)Matrix4x4()[16]; }},
      {"Invalid matrix index!", [] { (void)Matrix4x4()(0, 4); }},
      {"Invalid column index!", [] { (void)Matrix4x4().GetColumn(-1); }},
      {"Invalid row index!", [] { (void)Matrix4x4().GetRow(4); }},
  };
  for (const Throws& t : throws) {
    try {
      t.call();
      // ADD_FAILURE records the failure without leaving the test, so the remaining entries still
      // run.
      ADD_FAILURE() << "no throw for " << t.what;
    } catch (const IndexOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), t.what);
    }
  }
}

TEST(Matrix4x4Projection, MapsTheViewVolumeOntoTheClipCube) {
  // The view looks down negative z: z = -1 is the near plane and maps to -1, z = -11 is the far
  // plane and maps to 1.
  const Matrix4x4 ortho = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 11);
  EXPECT_THAT(ortho.MultiplyPoint({-4, -3, -1}), Vector3Near(Vector3(-1, -1, -1), 1e-5f));
  EXPECT_THAT(ortho.MultiplyPoint({4, 3, -11}), Vector3Near(Vector3(1, 1, 1), 1e-5f));

  const float nearPlane = 0.5f, farPlane = 50.0f;
  const Matrix4x4 perspective = Matrix4x4::Perspective(90, 2.0f, nearPlane, farPlane);
  // A perspective result needs the divide by w, so these checks use MultiplyPoint, not
  // MultiplyPoint3x4.
  EXPECT_THAT(perspective.MultiplyPoint({0, 0, -nearPlane}), Vector3Near(Vector3(0, 0, -1), 1e-5f));
  EXPECT_THAT(perspective.MultiplyPoint({0, 0, -farPlane}), Vector3Near(Vector3(0, 0, 1), 1e-4f));
  // 90 degrees vertical: the top edge at distance d is at height d; aspect 2 doubles the width.
  EXPECT_THAT(perspective.MultiplyPoint({20, 10, -10}),
              Vector3Near(Vector3(1, 1, perspective.MultiplyPoint({0, 0, -10}).z), 1e-5f));
}

}  // namespace
}  // namespace alder
