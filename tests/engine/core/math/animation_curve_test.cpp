/*
 * Checks how a curve is evaluated, edited and smoothed. A Keyframe is written as time, value, in
 * tangent and out tangent; between two keys the curve is a cubic shaped by the left key's out
 * tangent and the right key's in tangent, and outside the keys it holds the nearest end value.
 * Evaluation tests feed tables of points to ExpectSamples, while the editing tests look at the key
 * list and the returned indices.
 */
#include "engine/core/math/animation_curve.hpp"
#include "engine/core/base/exceptions.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <new>

#include "tests/support/allocation_counter.hpp"

namespace alder {
namespace {

struct Sample {
  float time, value;
};

void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
  for (const Sample& s : samples)
    EXPECT_NEAR(curve.Evaluate(s.time), s.value, 1e-5f) << "t = " << s.time;
}

TEST(AnimationCurveEvaluate, HitsKeysInterpolatesBetweenAndClampsOutside) {
  // Leaves (0, 0) with slope 2 and arrives flat at (1, 1), then falls linearly to (3, -1).
  const AnimationCurve curve{Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, -1), Keyframe(3, -1, -1, 0)};
  ExpectSamples(curve, {
                           {0, 0},
                           {1, 1},
                           {3, -1},
                           {0.5f, 0.75f},  // h10 * 2 + h01 * 1 = 0.25 + 0.5
                           {2, 0},
                           {2.5f, -0.5f},
                           {-10, 0},
                           {100, -1},
                       });
}

TEST(AnimationCurveEvaluate, HandlesEmptySingleUnsortedAndSteppedCurves) {
  // With no keys there is nothing to hold, so the result is 0; a single key gives its value at any
  // time.
  EXPECT_EQ(AnimationCurve().Evaluate(1), 0.0f);
  ExpectSamples(AnimationCurve{Keyframe(2, 7)}, {{-1, 7}, {2, 7}, {9, 7}});
  const AnimationCurve unsorted{Keyframe(2, 20), Keyframe(0, 0), Keyframe(1, 10)};
  // Construction sorts by time: keys given at 2, 0, 1 are stored as 0, 1, 2.
  EXPECT_EQ(unsorted.keys()[0].time, 0.0f);
  EXPECT_EQ(unsorted.keys()[2].time, 2.0f);
  const float inf = std::numeric_limits<float>::infinity();
  // Infinite tangents turn the segment into a step: it holds 1 up to the next key and jumps to 5
  // exactly at time 1.
  const AnimationCurve stepped{Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0)};
  ExpectSamples(stepped, {{0, 1}, {0.99f, 1}, {1, 5}});
}

TEST(AnimationCurvePresets, LinearEaseInOutAndConstant) {
  const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
  ExpectSamples(linear, {{0, 0}, {0.5f, 2.5f}, {1, 5}, {1.9f, 9.5f}, {2, 10}, {-1, 0}, {3, 10}});
  // The inner tangents are the slope (10 - 0) / (2 - 0) = 5; the outer ones are 0.
  EXPECT_EQ(linear.keys()[0], Keyframe(0, 0, 0, 5));
  EXPECT_EQ(linear.keys()[1], Keyframe(2, 10, 5, 0));
  // Flat tangents at both ends give 3t^2 - 2t^3, so t = 0.25 yields 0.1875 - 0.03125 = 0.15625.
  ExpectSamples(AnimationCurve::EaseInOut(0, 0, 1, 1),
                {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}});
  ExpectSamples(AnimationCurve::EaseInOut(1, 0, 3, 4), {{2, 2}});
  ExpectSamples(AnimationCurve::Constant(0, 2, 5), {{-1, 5}, {1, 5}, {3, 5}});
  // Equal start and end times have no slope to compute and two keys may not share a time, so only
  // one key remains, with the first value.
  EXPECT_EQ(AnimationCurve::Linear(1, 3, 1, 9).length(), 1);
  EXPECT_EQ(AnimationCurve::Linear(1, 3, 1, 9).Evaluate(1), 3.0f);
}

TEST(AnimationCurveEditing, AddMoveAndRemoveKeepKeysInTimeOrder) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 2);
  // AddKey returns the index where the key landed, or -1 when its time is taken.
  EXPECT_EQ(curve.AddKey(Keyframe(1, 5)), 1);
  EXPECT_EQ(curve.AddKey(Keyframe(1, 9)), -1);  // same time: refused, nothing changes
  EXPECT_EQ(curve.keys()[1].value, 5.0f);
  EXPECT_EQ(curve.AddKey(Keyframe(-1, 3)), 0);
  EXPECT_EQ(curve.length(), 4);

  // The key leaves time -1, giving the order 0, 1, 1.5, 2, so its new index is 2. Callers must go
  // on with the returned index.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(1.5f, 4)), 2);  // moves past two keys
  EXPECT_EQ(curve.keys()[2], Keyframe(1.5f, 4));
  // Onto the time of another key: the moved key keeps its old time.
  EXPECT_EQ(curve.MoveKey(2, Keyframe(0, 8)), 2);
  // Only the time is refused: the new value 8 is still stored.
  EXPECT_EQ(curve.keys()[2], Keyframe(1.5f, 8));

  curve.RemoveKey(0);
  EXPECT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys()[0].time, 1.0f);

  struct Throws {
    void (*call)(AnimationCurve&);
  };
  // With three keys left, index 3 is the first one past the end.
  const Throws throws[] = {
      {[](AnimationCurve& c) { c.RemoveKey(3); }},
      {[](AnimationCurve& c) { c.MoveKey(-1, Keyframe()); }},
      {[](AnimationCurve& c) { c.SmoothTangents(7, 0); }},
  };
  for (const Throws& t : throws) {
    try {
      t.call(curve);
      ADD_FAILURE() << "no throw";
    } catch (const IndexOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), "Index out of bounds.");
    }
  }
  // The refused calls removed nothing.
  EXPECT_EQ(curve.length(), 3);
}

TEST(AnimationCurveTangents, SmoothTangentsBlendTheNeighbouringSlopes) {
  // Slopes: 2 into the middle key, -1 out of it.
  AnimationCurve curve{Keyframe(0, 0), Keyframe(1, 2), Keyframe(3, 0)};
  struct Case {
    int index;
    float weight, slope;
  };
  // The slope is ((1 + w) * in + (1 - w) * out) / 2. For the middle key, w = 0.5 gives (1.5 * 2 +
  // 0.5 * -1) / 2 = 1.25. The end keys have one neighbour and take its slope.
  const Case cases[] = {{1, 0, 0.5f},     {1, 1, 2}, {1, -1, -1},
                        {1, 0.5f, 1.25f}, {0, 0, 2}, {2, 0, -1}};
  for (const Case& c : cases) {
    // The slopes come from key times and values, not from stored tangents, so rows do not affect
    // each other.
    curve.SmoothTangents(c.index, c.weight);
    EXPECT_FLOAT_EQ(curve.keys()[static_cast<std::size_t>(c.index)].inTangent, c.slope)
        << c.index << " " << c.weight;
    EXPECT_FLOAT_EQ(curve.keys()[static_cast<std::size_t>(c.index)].outTangent, c.slope)
        << c.index << " " << c.weight;
  }
  // AddKey by time and value smooths the new key's tangents.
  AnimationCurve added = AnimationCurve::Linear(0, 0, 4, 0);
  ASSERT_EQ(added.AddKey(2, 4), 1);
  EXPECT_FLOAT_EQ(added.keys()[1].inTangent, 0.0f);  // (2 + -2) / 2
  ASSERT_EQ(added.AddKey(3, 1), 2);
  EXPECT_FLOAT_EQ(added.keys()[2].outTangent, -2.0f);  // (-3 + -1) / 2
}

TEST(AnimationCurveEvaluate, AllocatesNothing) {
  const AnimationCurve curve{Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0), Keyframe(5, 3)};
  // Summing the results and checking the sum keeps the calls from being optimised away. The loop
  // covers both sides of the key range as well as its inside.
  float sum = 0;
  EXPECT_EQ(test::AllocationsDuring([&] {
              for (float t = -1; t < 6; t += 0.01f) sum += curve.Evaluate(t);
            }),
            0);
  EXPECT_GT(sum, 0.0f);
}

}  // namespace
}  // namespace alder
