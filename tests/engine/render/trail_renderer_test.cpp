// TrailRenderer through the frame loop: points recorded by distance, aged by scaled time, the
// head at the object, and the ribbon built newest first.
#include "engine/render/trail_renderer.hpp"

#include <vector>

#include "engine/core/loop/time.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/engine/render/effects_test_support.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

using test::Build;
using test::ItemVertices;

constexpr float kDt = 0.02f;

class TrailRendererTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    trail = SceneObject::Create("trail")->AddComponent<TrailRenderer>();
    trail->set_time(0.1f);
    trail->set_minVertexDistance(0.1f);
  }
  // Moves the object to x, then runs a frame.
  void StepAt(float x) {
    trail->transform()->set_position({x, 0, 0});
    Step(kDt);
  }
  std::vector<float> RecordedX() const {
    std::vector<float> xs;
    for (int i = 0; i < trail->positionCount(); ++i) xs.push_back(trail->GetPosition(i).x);
    return xs;
  }
  TrailRenderer* trail = nullptr;
  DrawList list;
};

TEST_F(TrailRendererTest, PointsAreRecordedByDistanceAndFallOffAfterTheirTime) {
  // 0.06 a frame against a minimum distance of 0.1: a point every second frame.
  for (int frame = 0; frame < 9; ++frame) StepAt(0.06f * frame);
  // Frame 9 (clock 0.18) keeps the points born from 0.08 on: frames 5, 7 and 9.
  const std::vector<float> xs = RecordedX();
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_NEAR(xs[0], 0.24f, 1e-5f);
  EXPECT_NEAR(xs[1], 0.36f, 1e-5f);
  EXPECT_NEAR(xs[2], 0.48f, 1e-5f);

  // Standing still records nothing more; the trail empties after its time.
  for (int frame = 0; frame < 6; ++frame) StepAt(0.48f);
  EXPECT_EQ(RecordedX(), (std::vector<float>{0.48f}));
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailRendererTest, PointsAgeOnScaledTime) {
  struct Case {
    float timeScale;
    int survivors;  // of one point a frame over 20 frames
  };
  trail->set_time(0.095f);  // clear of the frame boundaries
  for (const Case c : {Case{1.0f, 5}, Case{0.5f, 10}, Case{0.0f, 20}}) {
    SCOPED_TRACE(c.timeScale);
    trail->Clear();
    Time::set_timeScale(c.timeScale);
    for (int frame = 0; frame < 20; ++frame) StepAt(1.0f + 0.2f * frame);
    EXPECT_EQ(trail->positionCount(), c.survivors);
  }
}

TEST_F(TrailRendererTest, NotEmittingRecordsNothingAndDropsTheHead) {
  StepAt(0.0f);
  StepAt(0.5f);
  trail->set_emitting(false);
  StepAt(1.0f);
  EXPECT_EQ(RecordedX(), (std::vector<float>{0.0f, 0.5f}));
  Build(*trail, list);
  auto v = ItemVertices(list, 0);
  ASSERT_EQ(v.size(), 4u);  // the recorded points only
  EXPECT_NEAR(v[0].position.x, 0.5f, 1e-6f);
  for (int frame = 0; frame < 6; ++frame) StepAt(2.0f);
  EXPECT_EQ(trail->positionCount(), 0);
  Build(*trail, list);
  EXPECT_TRUE(list.items().empty());
}

TEST_F(TrailRendererTest, TheRibbonRunsFromTheHeadToTheOldestPoint) {
  trail->set_time(10.0f);
  trail->set_startWidth(0.4f);
  trail->set_endWidth(0.0f);
  trail->set_startColor(Color(1, 1, 1, 1));
  trail->set_endColor(Color(1, 1, 1, 0));
  StepAt(0.0f);
  StepAt(1.0f);
  StepAt(2.0f);
  // Moved after the frame's step (as LateUpdate would): the head is drawn where it is now.
  trail->transform()->set_position({4, 0, 0});
  Build(*trail, list);
  ASSERT_EQ(list.items().size(), 1u);
  const auto v = ItemVertices(list, 0);
  ASSERT_EQ(v.size(), 8u);
  const float xs[] = {4, 2, 1, 0};
  const float halfWidths[] = {0.2f, 0.1f, 0.05f,
                              0.0f};  // by distance from the head: 0, 1/2, 3/4, 1
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Walking toward -x, the left side is -y.
    EXPECT_VEC2_NEAR(v[2 * i].position, xs[i], halfWidths[i], 1e-5f);
    EXPECT_VEC2_NEAR(v[2 * i + 1].position, xs[i], -halfWidths[i], 1e-5f);
  }
  EXPECT_FLOAT_EQ(v[0].color.a, 1.0f);
  EXPECT_FLOAT_EQ(v[2].color.a, 0.5f);
  EXPECT_FLOAT_EQ(v[7].color.a, 0.0f);
}

TEST_F(TrailRendererTest, AnInactiveObjectIsNotStepped) {
  StepAt(0.0f);
  trail->sceneObject()->SetActive(false);
  for (int frame = 0; frame < 10; ++frame) StepAt(1.0f + frame);
  EXPECT_EQ(trail->positionCount(), 1);
  trail->sceneObject()->SetActive(true);
  StepAt(20.0f);
  EXPECT_EQ(RecordedX(), (std::vector<float>{0.0f, 20.0f}));
}

}  // namespace
}  // namespace alder
