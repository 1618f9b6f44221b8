// Gradient evaluation: blended and fixed keys, keys given out of order, the ends held.
#include "engine/render/gradient.hpp"

#include <gtest/gtest.h>

namespace alder {
namespace {

TEST(GradientTest, EvaluatesColourAndAlphaKeysApart) {
  Gradient g;
  // Out of order on purpose: keys are sorted by time.
  const GradientColorKey colors[] = {
      {Color(0, 0, 1), 1.0f}, {Color(1, 0, 0), 0.0f}, {Color(0, 1, 0), 0.5f}};
  const GradientAlphaKey alphas[] = {{1.0f, 0.2f}, {0.0f, 0.8f}};
  g.SetKeys(colors, alphas);
  struct Case {
    GradientMode mode;
    float time;
    Color expected;
  };
  const Case cases[] = {
      {GradientMode::Blend, -1.0f, Color(1, 0, 0, 1)},  // before the first keys
      {GradientMode::Blend, 0.25f, Color(0.5f, 0.5f, 0, 0.916666f)},
      {GradientMode::Blend, 0.5f, Color(0, 1, 0, 0.5f)},
      {GradientMode::Blend, 2.0f, Color(0, 0, 1, 0)},   // after the last
      {GradientMode::Fixed, 0.25f, Color(0, 1, 0, 0)},  // the next key's value
      {GradientMode::Fixed, 0.5f, Color(0, 1, 0, 0)},
      {GradientMode::Fixed, 0.1f, Color(0, 1, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.time);
    g.set_mode(c.mode);
    const Color got = g.Evaluate(c.time);
    EXPECT_NEAR(got.r, c.expected.r, 1e-5f);
    EXPECT_NEAR(got.g, c.expected.g, 1e-5f);
    EXPECT_NEAR(got.b, c.expected.b, 1e-5f);
    EXPECT_NEAR(got.a, c.expected.a, 1e-5f);
  }
  g.SetKeys({}, {});
  EXPECT_EQ(g.Evaluate(0.3f), Color::white());
  EXPECT_EQ(Gradient().Evaluate(0.7f), Color::white());
}

}  // namespace
}  // namespace alder
