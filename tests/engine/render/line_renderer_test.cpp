// LineRenderer geometry read back from the draw list: widths along the line, mitred joints,
// loops, local space, colours, and the degenerate inputs a tail effect produces.
#include "engine/render/line_renderer.hpp"

#include <cmath>
#include <vector>

#include "engine/core/log/log_type.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "tests/engine/render/effects_test_support.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace alder {
namespace {

using test::Build;
using test::ItemIndices;
using test::ItemVertices;

class LineRendererTest : public test::EngineTest {
 protected:
  LineRenderer* NewLine(std::vector<Vector3> points, float startWidth, float endWidth) {
    auto* line = SceneObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions(points);
    line->set_startWidth(startWidth);
    line->set_endWidth(endWidth);
    return line;
  }
  DrawList list;
};

struct StripCase {
  const char* name;
  std::vector<Vector3> points;
  float startWidth;
  float endWidth;
  // Right then left vertex of every point.
  std::vector<Vector2> expected;
};

TEST_F(LineRendererTest, VerticesSitHalfTheWidthToEachSideWithMitredJoints) {
  const float r2 = std::sqrt(2.0f);
  const std::vector<StripCase> cases = {
      {"straight, widening",
       {{0, 0, 0}, {2, 0, 0}},
       0.2f,
       0.6f,
       {{0, -0.1f}, {0, 0.1f}, {2, -0.3f}, {2, 0.3f}}},
      // Width follows the distance along the line, not the point index: the middle point
      // sits a quarter of the way.
      {"width by distance",
       {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}},
       0.0f,
       0.8f,
       {{0, 0}, {0, 0}, {1, -0.1f}, {1, 0.1f}, {4, -0.4f}, {4, 0.4f}}},
      // A right-angle turn left: the outer corner is the mitre point, half a width out on
      // both edges (sqrt 2 half widths from the point).
      {"right angle",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
       0.2f,
       0.2f,
       {{0, -0.1f}, {0, 0.1f}, {1.1f, -0.1f}, {0.9f, 0.1f}, {1.1f, 1}, {0.9f, 1}}},
      {"diagonal",
       {{0, 0, 0}, {1, 1, 0}},
       r2 * 0.2f,
       r2 * 0.2f,
       {{0.1f, -0.1f}, {-0.1f, 0.1f}, {1.1f, 0.9f}, {0.9f, 1.1f}}},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineRenderer* line = NewLine(c.points, c.startWidth, c.endWidth);
    Build(*line, list);
    ASSERT_EQ(list.items().size(), 1u);
    const auto v = ItemVertices(list, 0);
    ASSERT_EQ(v.size(), c.expected.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_VEC2_NEAR(v[i].position, c.expected[i].x, c.expected[i].y, 1e-5f);
    }
    // Two triangles per segment, both counter-clockwise.
    const auto idx = ItemIndices(list, 0);
    ASSERT_EQ(idx.size(), 6 * (c.points.size() - 1));
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      const Vector2 a = v[idx[t]].position, b = v[idx[t + 1]].position, d = v[idx[t + 2]].position;
      EXPECT_GE((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), 0.0f) << "triangle " << t;
    }
  }
}

TEST_F(LineRendererTest, ASharpTurnIsCutAtTheMitreLimit) {
  LineRenderer* line = NewLine({{0, 0, 0}, {1, 0, 0}, {0, 0.05f, 0}}, 0.2f, 0.2f);
  Build(*line, list);
  const auto v = ItemVertices(list, 0);
  ASSERT_EQ(v.size(), 6u);
  const float reach = (v[2].position - Vector2(1, 0)).magnitude();
  EXPECT_NEAR(reach, 0.1f * kStripMiterLimit, 1e-4f);
  EXPECT_NEAR((v[3].position - Vector2(1, 0)).magnitude(), reach, 1e-4f);
}

TEST_F(LineRendererTest, ALoopClosesWithAJointAtTheFirstPoint) {
  const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  LineRenderer* line = NewLine(square, 0.2f, 0.2f);

  Build(*line, list);
  auto v = ItemVertices(list, 0);
  ASSERT_EQ(v.size(), 8u);  // open: the first point has a square end
  EXPECT_VEC2_NEAR(v[0].position, 0.0f, -0.1f, 1e-5f);
  EXPECT_VEC2_NEAR(v[1].position, 0.0f, 0.1f, 1e-5f);

  line->set_loop(true);
  Build(*line, list);
  v = ItemVertices(list, 0);
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(ItemIndices(list, 0).size(), 24u);
  // Walking counter-clockwise, the left side is inside: the corner is mitred both at the
  // start and at the closing station on top of it.
  for (std::size_t station : {0u, 4u}) {
    SCOPED_TRACE(station);
    EXPECT_VEC2_NEAR(v[2 * station].position, -0.1f, -0.1f, 1e-5f);
    EXPECT_VEC2_NEAR(v[2 * station + 1].position, 0.1f, 0.1f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(v[0].uv.x, 0.0f);
  EXPECT_FLOAT_EQ(v[8].uv.x, 1.0f);
  EXPECT_FLOAT_EQ(v[4].uv.x, 0.5f);  // the third corner is half way round
  EXPECT_FLOAT_EQ(v[4].uv.y, 0.0f);
  EXPECT_FLOAT_EQ(v[5].uv.y, 1.0f);
}

TEST_F(LineRendererTest, LocalPointsMoveWithTheTransformAndWorldPointsDoNot) {
  LineRenderer* line = NewLine({{0, 0, 0}, {1, 0, 0}}, 0.2f, 0.2f);
  Transform* t = line->transform();
  t->set_position({5, 1, 0});
  t->set_rotation(Quaternion::Euler(0, 0, 90));
  t->set_localScale({2, 2, 1});

  Build(*line, list);
  auto v = ItemVertices(list, 0);
  EXPECT_VEC2_NEAR(v[2].position, 1.0f, -0.1f, 1e-5f);

  line->set_useWorldSpace(false);
  Build(*line, list);
  v = ItemVertices(list, 0);
  // (1, 0) local is 2 units up from (5, 1); the width stays in world units.
  EXPECT_VEC2_NEAR((v[2].position + v[3].position) * 0.5f, 5.0f, 3.0f, 1e-5f);
  EXPECT_NEAR((v[3].position - v[2].position).magnitude(), 0.2f, 1e-5f);
  EXPECT_VEC2_NEAR(v[0].position, 5.1f, 1.0f, 1e-5f);
}

TEST_F(LineRendererTest, ColoursFollowTheGradientByDistance) {
  LineRenderer* line = NewLine({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, 0.1f, 0.1f);
  line->set_startColor(Color(1, 0, 0, 1));
  line->set_endColor(Color(0, 0, 1, 0));
  EXPECT_EQ(line->startColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(line->endColor(), Color(0, 0, 1, 0));
  Build(*line, list);
  auto v = ItemVertices(list, 0);
  EXPECT_EQ(v[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(v[3].color, Color(0.75f, 0, 0.25f, 0.75f));
  EXPECT_EQ(v[5].color, Color(0, 0, 1, 0));

  Gradient stepped;
  const GradientColorKey colors[] = {{Color::green(), 0.5f}, {Color::white(), 1.0f}};
  const GradientAlphaKey alphas[] = {{0.5f, 0.0f}};
  stepped.SetKeys(colors, alphas);
  line->set_colorGradient(stepped);
  Build(*line, list);
  v = ItemVertices(list, 0);
  EXPECT_EQ(v[0].color, Color(0, 1, 0, 0.5f));
  EXPECT_EQ(v[5].color, Color(1, 1, 1, 0.5f));
}

TEST_F(LineRendererTest, ItemsSortByLayerOrderAndDepth) {
  ProjectSettings settings = ProjectSettings::Defaults();
  settings.sortingLayers = {"Back", "Default", "Front"};
  ProjectSettings::SetCurrent(settings);
  LineRenderer* line = NewLine({{0, 0, 0}, {1, 0, 0}}, 0.1f, 0.1f);
  line->set_sortingLayerName("Front");
  line->set_sortingOrder(7);
  line->transform()->set_position({0, 0, 3});
  Build(*line, list);
  const DrawSortKey key = list.items()[0].key;
  EXPECT_EQ(key.sortingLayerRank, 2);
  EXPECT_EQ(key.sortingOrder, 7);
  EXPECT_FLOAT_EQ(key.depth, 3.0f);
  EXPECT_EQ(list.items()[0].blend, BlendMode::Alpha);
}

TEST_F(LineRendererTest, DegenerateInputsDrawNothingOrSkipTheRepeats) {
  LineRenderer* line = NewLine({{1, 1, 0}}, 0.1f, 0.1f);
  Build(*line, list);
  EXPECT_TRUE(list.items().empty()) << "one point";

  line->SetPositions(std::vector<Vector3>{{1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
  Build(*line, list);
  EXPECT_TRUE(list.items().empty()) << "no length";

  // A tail whose points have caught up with each other: the repeats take their neighbours'
  // direction, so the ribbon is the same as without them.
  line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {0, 0, 0}, {0, 2, 0}, {0, 2, 0}});
  Build(*line, list);
  const auto v = ItemVertices(list, 0);
  ASSERT_EQ(v.size(), 8u);
  for (const DrawVertex& d : v) {
    EXPECT_FALSE(std::isnan(d.position.x) || std::isnan(d.position.y));
    EXPECT_NEAR(std::abs(d.position.x), 0.05f, 1e-6f);
  }
}

TEST_F(LineRendererTest, PositionsOutOfRangeAreLoggedAndIgnored) {
  test::LogCapture logs;
  LineRenderer* line = NewLine({{0, 0, 0}, {1, 0, 0}}, 0.1f, 0.1f);
  line->set_positionCount(3);
  EXPECT_EQ(line->GetPosition(2), Vector3::zero());
  line->SetPosition(3, {9, 9, 9});
  EXPECT_TRUE(logs.Contains(LogType::Error, "LineRenderer.SetPosition index out of bounds!"));
  EXPECT_EQ(line->GetPosition(-1), Vector3::zero());
  EXPECT_TRUE(logs.Contains(LogType::Error, "LineRenderer.GetPosition index out of bounds!"));
  line->set_positionCount(-4);
  EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace
}  // namespace alder
