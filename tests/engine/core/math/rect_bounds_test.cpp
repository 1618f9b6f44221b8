/*
 * Pins down the edge rules of Rect and Bounds, which differ: a Rect leaves out its max edges and
 * does not overlap a neighbour it merely touches, while a Bounds includes its faces and intersects
 * a box it touches. A Rect is built from a corner and a size that may be negative, a Bounds from
 * its center and full size, of which it keeps half as extents. The edge and growth tests change
 * one object step by step, so their order matters.
 */
#include <gtest/gtest.h>

#include "engine/core/math/bounds.hpp"
#include "engine/core/math/rect.hpp"

namespace alder {
namespace {

TEST(RectContains, IncludesTheMinEdgesButNotTheMaxEdges) {
  const Rect r(0, 0, 10, 5);
  struct Case {
    Vector2 point;
    bool inside;
  };
  const Case cases[] = {
      {{0, 0}, true},  {{5, 2.5f}, true}, {{9.999f, 4.999f}, true}, {{10, 0}, false},
      {{0, 5}, false}, {{10, 5}, false},  {{-0.001f, 1}, false},    {{5, -0.001f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.ToString();
  EXPECT_TRUE(r.Contains(Vector3(1, 1, 99)));  // z is ignored
}

TEST(RectContains, InverseRectanglesCountOnlyWhenAllowed) {
  // The negative size makes this cover x from 0 to 10 and y from 0 to 5. With the flag set the low
  // corner is still inside and the high corner outside, as for an ordinary rectangle.
  const Rect inverted(10, 5, -10, -5);
  EXPECT_FALSE(inverted.Contains({5, 2}));
  EXPECT_TRUE(inverted.Contains({5, 2}, true));
  EXPECT_TRUE(inverted.Contains({0, 0}, true));
  EXPECT_FALSE(inverted.Contains({10, 5}, true));
  // With no size the min and max edges coincide, so the excluded max edge wins.
  EXPECT_FALSE(Rect(0, 0, 0, 0).Contains({0, 0}));  // empty
}

TEST(RectOverlaps, NeedsSharedAreaNotJustAnEdge) {
  const Rect r(0, 0, 10, 10);
  struct Case {
    Rect other;
    bool overlaps;
  };
  // The fourth rectangle ends at -5 + 5.01 = 0.01, just far enough past the edge to share some
  // area.
  const Case cases[] = {
      {{5, 5, 10, 10}, true},         {{10, 0, 5, 5}, false}, {{0, 10, 5, 5}, false},
      {{-5, -5, 5.01f, 5.01f}, true}, {{2, 2, 1, 1}, true},   {{-1, -1, 12, 12}, true},
      {{20, 20, 1, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.Overlaps(c.other), c.overlaps);
    // Overlap must not depend on which rectangle is asked.
    EXPECT_EQ(c.other.Overlaps(r), c.overlaps);
  }
  // This one spans 5 to 15 on both axes, yet counts only when inverse rectangles are allowed.
  EXPECT_FALSE(r.Overlaps(Rect(15, 15, -10, -10)));
  EXPECT_TRUE(r.Overlaps(Rect(15, 15, -10, -10), true));
}

TEST(RectEdges, SettersKeepTheOppositeEdgeAndCenterMovesTheRect) {
  Rect r = Rect::MinMaxRect(1, 2, 5, 10);
  EXPECT_EQ(r, Rect(1, 2, 4, 8));
  EXPECT_EQ(r.center(), Vector2(3, 6));
  // The right edge stays at 5, so moving the left edge from 1 to 0 widens the rectangle from 4 to
  // 5.
  r.set_xMin(0);
  EXPECT_EQ(r.xMax(), 5.0f);
  EXPECT_EQ(r.width, 5.0f);
  r.set_yMax(4);
  EXPECT_EQ(r.yMin(), 2.0f);
  EXPECT_EQ(r.height, 2.0f);
  // The size is now 5 by 2, so centering on the origin puts the corner at (-2.5, -1).
  r.set_center({0, 0});
  EXPECT_EQ(r, Rect(-2.5f, -1, 5, 2));
  r.set_position({1, 1});
  r.set_size({3, 3});
  EXPECT_EQ(r, Rect(Vector2(1, 1), Vector2(3, 3)));
}

TEST(RectNormalized, MapsBetweenUnitAndRectCoordinatesWithClamping) {
  const Rect r(10, 20, 100, 50);
  // 10 + 0.5 * 100 = 60 and 20 + 0.1 * 50 = 25.
  EXPECT_EQ(Rect::NormalizedToPoint(r, {0.5f, 0.1f}), Vector2(60, 25));
  EXPECT_EQ(Rect::NormalizedToPoint(r, {2, -1}), Vector2(110, 20));
  EXPECT_EQ(Rect::PointToNormalized(r, {60, 25}), Vector2(0.5f, 0.1f));
  EXPECT_EQ(Rect::PointToNormalized(r, {0, 1000}), Vector2(0, 1));
  // A zero size would mean dividing by zero, so the result is 0 on both axes.
  EXPECT_EQ(Rect::PointToNormalized(Rect(5, 5, 0, 0), {7, 7}), Vector2(0, 0));
}

TEST(BoundsContains, IncludesEveryFace) {
  const Bounds b({0, 0, 0}, {2, 4, 6});
  EXPECT_EQ(b.extents, Vector3(1, 2, 3));
  struct Case {
    Vector3 point;
    bool inside;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},       {{1, 2, 3}, true},        {{-1, -2, -3}, true},
      {{1.001f, 0, 0}, false}, {{0, -2.001f, 0}, false}, {{0, 0, 3.001f}, false},
      {{1, 2, -3}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(b.Contains(c.point), c.inside) << c.point.ToString();
}

TEST(BoundsIntersects, CountsTouchingBoxes) {
  const Bounds b({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // shares the face x = 1
  // The centers are 2.01 apart but the half sizes add up to 2, which leaves a gap. A gap on one
  // axis is enough to separate the boxes.
  EXPECT_FALSE(b.Intersects(Bounds({2.01f, 0, 0}, {2, 2, 2})));
  EXPECT_TRUE(b.Intersects(Bounds({0.5f, 0.5f, 0.5f}, {0.1f, 0.1f, 0.1f})));
  EXPECT_FALSE(b.Intersects(Bounds({0, 0, 5}, {2, 2, 2})));
}

TEST(BoundsGrowth, EncapsulateExpandAndSetMinMax) {
  Bounds b({0, 0, 0}, {2, 2, 2});
  b.Encapsulate(Vector3(3, 0, -2));
  EXPECT_EQ(b.min(), Vector3(-1, -1, -2));
  EXPECT_EQ(b.max(), Vector3(3, 1, 1));
  b.Encapsulate(Vector3(0, 0, 0));  // inside: no change
  EXPECT_EQ(b.max(), Vector3(3, 1, 1));
  b.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
  EXPECT_EQ(b.max(), Vector3(3, 5.5f, 1));
  // The amount is added to the full size, so each face moves out by half of it, here 1.
  b.Expand(2);
  EXPECT_EQ(b.min(), Vector3(-2, -2, -3));
  b.Expand(Vector3(0, 0, 4));
  EXPECT_EQ(b.size(), Vector3(6, 8.5f, 9));
  b.SetMinMax({0, 0, 0}, {4, 2, 2});
  EXPECT_EQ(b.center, Vector3(2, 1, 1));
  EXPECT_EQ(b, Bounds({2, 1, 1}, {4, 2, 2}));
  // The min corner stays at the origin, so the center has to move to half of the new max.
  b.set_max({6, 2, 2});
  EXPECT_EQ(b.center, Vector3(3, 1, 1));
}

TEST(BoundsClosestPoint, ClampsOntoTheBoxAndKeepsInsidePoints) {
  const Bounds b({0, 0, 0}, {2, 2, 2});
  EXPECT_EQ(b.ClosestPoint({0.5f, -0.5f, 0}), Vector3(0.5f, -0.5f, 0));
  EXPECT_EQ(b.ClosestPoint({5, 0, 0}), Vector3(1, 0, 0));
  EXPECT_EQ(b.ClosestPoint({-5, 7, 0.5f}), Vector3(-1, 1, 0.5f));
}

}  // namespace
}  // namespace alder
