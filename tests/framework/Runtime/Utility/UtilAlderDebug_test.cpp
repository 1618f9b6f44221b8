// Util::Alder's debug drawing, read back from the engine's kept lines: circles and ellipses in
// each plane, their segment counts, corners and colours, and the cases that draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "engine/core/log/debug_lines.hpp"
#include "engine/render/gizmos.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using alder::DebugLine;
using alder::DebugLines;
using alder::Vector3;
using Util::Alder;

class UtilAlderDebugTest : public alder::test::EngineTest {
 protected:
  // Copies the engine's lines, so the result stays valid when a test clears them or draws more.
  static std::vector<DebugLine> Lines() {
    const std::span<const DebugLine> all = DebugLines::all();
    return {all.begin(), all.end()};
  }
};

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(UtilAlderDebugTest, FourSegmentsMakeASquareWithItsCornersAtTheRadius) {
  const Vector3 position(1, 2, 3);
  Alder::DrawCircleXY(position, 2.0f, 4, alder::Color::red());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  // Corner i lies at i x 90 degrees, starting on the positive x axis: with radius 2 around (1, 2,
  // 3), corner 1 is (1, 4, 3). The first corner is repeated at the end so that corners[i + 1] also
  // serves the closing line.
  const Vector3 corners[] = {{3, 2, 3}, {1, 4, 3}, {-1, 2, 3}, {1, 0, 3}, {3, 2, 3}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].kind, alder::DebugLineKind::Debug);
    EXPECT_EQ(lines[i].color, alder::Color::red());
    ExpectNear(lines[i].start, corners[i]);
    ExpectNear(lines[i].end, corners[i + 1]);
    EXPECT_EQ(lines[i].start.z, 3.0f);  // every point at the position's z exactly
    EXPECT_NEAR((lines[i].start - position).magnitude(), 2.0f, 1e-5f);
  }
}

TEST_F(UtilAlderDebugTest, EachPlaneUsesItsTwoAxesAndKeepsTheThird) {
  struct Case {
    void (*draw)(const Vector3&, float, int, const alder::Color&);
    Vector3 quarter;  // the point a quarter turn round
  };
  const Vector3 position(1, 2, 3);
  const Case cases[] = {
      {&Alder::DrawCircleXY, {1, 3, 3}},
      {&Alder::DrawCircleXZ, {1, 2, 4}},
      {&Alder::DrawCircleYZ, {1, 2, 4}},
  };
  const Vector3 starts[] = {{2, 2, 3}, {2, 2, 3}, {1, 3, 3}};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    // Lines add up across draw calls, so without this the second plane would find 24 lines instead
    // of 12.
    DebugLines::Clear();
    cases[c].draw(position, 1.0f, 12, alder::Color::green());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 12u);
    ExpectNear(lines[0].start, starts[c]);
    // Twelve segments are 30 degrees each, so the end of the third line is a quarter turn round.
    // It shows which axis comes second: y for XY, and z for both XZ and YZ.
    ExpectNear(lines[2].end, cases[c].quarter);
    ExpectNear(lines[11].end, lines[0].start);  // closed
    for (const DebugLine& line : lines) {
      EXPECT_NEAR((line.start - position).magnitude(), 1.0f, 1e-5f);
      // Picks the coordinate the plane does not use. It is compared exactly, because it has to be
      // passed through without any arithmetic that could round it.
      const float kept = c == 0 ? line.start.z : (c == 1 ? line.start.y : line.start.x);
      EXPECT_EQ(kept, c == 0 ? 3.0f : (c == 1 ? 2.0f : 1.0f));
    }
  }
}

TEST_F(UtilAlderDebugTest, NoRadiusOrNoSegmentDrawsNothing) {
  struct Case {
    float radius;
    int segments;
    std::size_t lines;
  };
  // A single segment is still drawn, as one line per plane, so the last case expects three lines
  // in total; a zero or negative radius or count gives none.
  const Case cases[] = {{0, 8, 0}, {-1, 8, 0}, {1, 0, 0}, {1, -3, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    DebugLines::Clear();
    Alder::DrawCircleXY({}, c.radius, c.segments, alder::Color::white());
    Alder::DrawCircleXZ({}, c.radius, c.segments, alder::Color::white());
    Alder::DrawCircleYZ({}, c.radius, c.segments, alder::Color::white());
    EXPECT_EQ(DebugLines::all().size(), 3 * c.lines) << c.radius << " " << c.segments;
  }
}

TEST_F(UtilAlderDebugTest, EllipsesAreClosedGizmoLinesInTheGizmoColour) {
  // The ellipse calls take no colour argument and use the current gizmo colour, so it has to be
  // set before drawing.
  alder::Gizmos::set_color(alder::Color::cyan());
  const Vector3 center(1, 2, 3);
  Alder::DrawEllipseXY(center, 2.0f, 1.0f, 4);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  // Point i at t = i / 4 x 360 degrees: center + (2 sin t, 1 cos t).
  const Vector3 points[] = {{1, 3, 3}, {3, 2, 3}, {1, 1, 3}, {-1, 2, 3}};
  // Unlike the circles, an ellipse starts on the plane's second axis, because sine goes with the
  // first. Point 1 at 90 degrees is (1 + 2, 2 + 0, 3). The modulo leads the last line back to
  // point 0.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].kind, alder::DebugLineKind::Gizmo);
    EXPECT_EQ(lines[i].color, alder::Color::cyan());
    ExpectNear(lines[i].start, points[i]);
    ExpectNear(lines[i].end, points[(i + 1) % 4]);
  }
}

// A negative scale flattens its axis without stopping the drawing: with a Y scale of -1 the first
// point is the center itself, (1, 2, 3), and all three lines are still there.
TEST_F(UtilAlderDebugTest, EllipsePlanesScalesAndSegmentCounts) {
  struct Case {
    void (*draw)(const Vector3&, float, float, int);
    float xScale, yScale;
    int segments;
    std::size_t lines;
    Vector3 firstPoint;  // angle 0: (0, Y) in the plane
  };
  const Vector3 center(1, 2, 3);
  const Case cases[] = {
      {&Alder::DrawEllipseXY, 2, 1, 6, 6, {1, 3, 3}},
      {&Alder::DrawEllipseXZ, 2, 1, 6, 6, {1, 2, 4}},
      {&Alder::DrawEllipseYZ, 2, 1, 6, 6, {1, 2, 4}},
      {&Alder::DrawEllipseXY, -2, 1, 3, 3, {1, 3, 3}},  // a negative scale counts as 0
      {&Alder::DrawEllipseXY, 2, -1, 3, 3, {1, 2, 3}},
      {&Alder::DrawEllipseXY, 2, 1, 1, 1, {1, 3, 3}},  // one point: one line to itself
      {&Alder::DrawEllipseXY, 2, 1, 0, 0, {}},
      {&Alder::DrawEllipseXZ, 2, 1, -5, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.xScale << " " << c.yScale << " " << c.segments);
    DebugLines::Clear();
    c.draw(center, c.xScale, c.yScale, c.segments);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), c.lines);
    // Cases without segments have no first or last line to look at.
    if (lines.empty()) continue;
    ExpectNear(lines[0].start, c.firstPoint);
    ExpectNear(lines.back().end, lines[0].start);
  }
  // With X = 0 every point lies on the plane's second axis.
  DebugLines::Clear();
  Alder::DrawEllipseXY(center, -2, 1, 8);
  for (const DebugLine& line : Lines()) EXPECT_NEAR(line.start.x, 1.0f, 1e-6f);
}

TEST_F(UtilAlderDebugTest, LinesLastTheFrameTheyAreDrawnIn) {
  Alder::DrawCircleXY({}, 1, 6, alder::Color::white());
  // Drawing text adds no line, so the count stays at the six segments of the circle.
  Alder::DrawString("ignored", {}, alder::Color::white(), 4);
  EXPECT_EQ(DebugLines::all().size(), 6u);
}

}  // namespace
}  // namespace CorvidFramework::test
