/*
 * Computes the easing curves and their slopes, and finds them by Ease number. A curve takes a
 * start s, an end e and a fraction v, and scales its shape by e - s; v is not clamped except in
 * Spring, and several curves leave the range from s to e on purpose. Two tables in the same order
 * map an Ease to its curve and to its slope. The Get functions return null for a number outside
 * the tables, while ChangeFloat and ChangeVector use Linear instead, so they can be called with
 * any Ease.
 */
#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

#include <array>
#include <cmath>
#include <cstdint>

// The formulas below are written in the order the curves are defined in, and the library is
// built with -ffp-contract=off: the compiler may neither fuse nor reorder them, so a curve gives
// the same bits on every build and in the committed table of expected values.
namespace CorvidFramework::Core {

namespace {
constexpr float kPi = 3.14159274f;
constexpr float kHalfPi = 1.57079637f;
constexpr float kTwoPi = 6.28318548f;
// Differentiating 2^(10x) brings out the factor 10 ln 2. The half value serves the slopes whose
// other factor 2 cancels against c / 2 or is folded into the exponent as Exp2(1 - ...).
constexpr float kK10 = 6.93147182f;  // 10 ln 2
constexpr float kK5 = 3.46573591f;   // 5 ln 2
// Sets how far the back curves overshoot: with 1.70158, EaseInBack dips to about -0.1 of the range
// near v = 0.42.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.59490943f;  // 1.70158 * 1.525
// This is 2.75 squared, so the first bounce arc reaches exactly the full height at v = 1 / 2.75.
constexpr float kBounce = 7.5625f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPhase = 0.075f;  // a quarter period

// A NaN fails both comparisons and comes out as 1.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v < 1.0f ? v : 1.0f); }
float Exp2(float x) { return std::exp2(x); }
float Pow(float x, float y) { return std::pow(x, y); }

// Which bounce arc v falls on, and v shifted to that arc's middle.
struct BounceArc {
  float u;
  // Height of the arc's lowest point, as a share of the range. 0 marks the first arc, which
  // EaseOutBounce tests for.
  float top;
};
// The arcs meet at full height: at v = 2 / 2.75 the second has u = 0.5 / 2.75, and 7.5625 * u * u
// + 0.75 = 1. For v = 0.5, u is about -0.0455 and the height 0.765625.
BounceArc Arc(float v) {
  if (v < 1.0f / 2.75f) return {v, 0.0f};
  if (v < 2.0f / 2.75f) return {v - 1.5f / 2.75f, 0.75f};
  // This one threshold is compared in double precision.
  if (static_cast<double>(v) < 2.5 / 2.75) return {v - 2.25f / 2.75f, 0.9375f};
  return {v - 2.625f / 2.75f, 0.984375f};
}
}  // namespace

float EasingFunctions::EaseInQuad(float s, float e, float v) { return s + (e - s) * v * v; }
// The product -v * (v - 2) equals 1 - (1 - v)^2, so v = 0.5 gives 0.75 of the range.
float EasingFunctions::EaseOutQuad(float s, float e, float v) {
  return s - (e - s) * v * (v - 2.0f);
}
// The InOut curves built on w run the In shape at half height while w < 1, then the Out shape for
// the rest. Here v = 0.75 gives w = 1.5 and u = 0.5, hence 0.875 of the range; at w = 1 both
// branches give one half.
float EasingFunctions::EaseInOutQuad(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  if (w < 1.0f) return s + c / 2.0f * w * w;
  const float u = w - 1.0f;
  return s - c / 2.0f * (u * (u - 2.0f) - 1.0f);
}
float EasingFunctions::EaseInCubic(float s, float e, float v) { return s + (e - s) * v * v * v; }
float EasingFunctions::EaseOutCubic(float s, float e, float v) {
  // Shifting by 1 makes u run from -1 to 0, so u cubed plus 1 climbs from 0 to 1 and flattens out
  // at the end.
  const float u = v - 1.0f;
  return s + (e - s) * (u * u * u + 1.0f);
}
float EasingFunctions::EaseInOutCubic(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  if (w < 1.0f) return s + c / 2.0f * w * w * w;
  // In the second half u runs from -1 to 0, which takes (u^3 + 2) / 2 from 0.5 to 1.
  const float u = w - 2.0f;
  return s + c / 2.0f * (u * u * u + 2.0f);
}
float EasingFunctions::EaseInQuart(float s, float e, float v) {
  return s + (e - s) * v * v * v * v;
}
float EasingFunctions::EaseOutQuart(float s, float e, float v) {
  const float u = v - 1.0f;
  // An even power loses the sign of u, so the term is subtracted here where the cubic and quintic
  // add it: v = 0.5 gives 1 - 0.0625 = 0.9375.
  return s - (e - s) * (u * u * u * u - 1.0f);
}
float EasingFunctions::EaseInOutQuart(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  if (w < 1.0f) return s + c / 2.0f * w * w * w * w;
  const float u = w - 2.0f;
  return s - c / 2.0f * (u * u * u * u - 2.0f);
}
float EasingFunctions::EaseInQuint(float s, float e, float v) {
  return s + (e - s) * v * v * v * v * v;
}
float EasingFunctions::EaseOutQuint(float s, float e, float v) {
  const float u = v - 1.0f;
  return s + (e - s) * (u * u * u * u * u + 1.0f);
}
float EasingFunctions::EaseInOutQuint(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  if (w < 1.0f) return s + c / 2.0f * w * w * w * w * w;
  const float u = w - 2.0f;
  return s + c / 2.0f * (u * u * u * u * u + 2.0f);
}
float EasingFunctions::EaseInSine(float s, float e, float v) {
  const float c = e - s;
  // The cosine falls from 1 to 0, so the curve starts flat at s and is steepest on reaching e.
  return s + c - c * std::cos(v * kHalfPi);
}
float EasingFunctions::EaseOutSine(float s, float e, float v) {
  return s + (e - s) * std::sin(v * kHalfPi);
}
float EasingFunctions::EaseInOutSine(float s, float e, float v) {
  return s - (e - s) / 2.0f * (std::cos(kPi * v) - 1.0f);
}
// At v = 0 this is 2^-10, so the curve starts 1/1024 of the range away from s; it does reach e at
// v = 1.
float EasingFunctions::EaseInExpo(float s, float e, float v) {
  return s + (e - s) * Exp2(10.0f * (v - 1.0f));
}
// The opposite of EaseInExpo: exact at v = 0 and 1/1024 of the range short at v = 1. Tweens
// stepped through StepReporting still finish on the end value, since the completing step reports
// it without the curve.
float EasingFunctions::EaseOutExpo(float s, float e, float v) {
  return s + (e - s) * (1.0f - Exp2(-10.0f * v));
}
// Both ends are off by 1/2048 of the range, the halves being scaled by c / 2.
float EasingFunctions::EaseInOutExpo(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  if (w < 1.0f) return s + c / 2.0f * Exp2(10.0f * (w - 1.0f));
  return s + c / 2.0f * (2.0f - Exp2(-10.0f * (w - 1.0f)));
}
// Needs v within [-1, 1]; beyond that the root of a negative number makes the result NaN. At v =
// 0.6 the root is 0.8 and the curve stands at 0.2.
float EasingFunctions::EaseInCirc(float s, float e, float v) {
  return s - (e - s) * (std::sqrt(1.0f - v * v) - 1.0f);
}
float EasingFunctions::EaseOutCirc(float s, float e, float v) {
  const float u = v - 1.0f;
  return s + (e - s) * std::sqrt(1.0f - u * u);
}
float EasingFunctions::EaseInOutCirc(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  if (w < 1.0f) return s - c / 2.0f * (std::sqrt(1.0f - w * w) - 1.0f);
  const float u = w - 2.0f;
  return s + c / 2.0f * (std::sqrt(1.0f - u * u) + 1.0f);
}
float EasingFunctions::Linear(float s, float e, float v) { return LinearInline(s, e, v); }
float EasingFunctions::Spring(float s, float e, float v) {
  // Without the clamp a v above 1 would give Pow a negative base with a fractional exponent, which
  // is NaN. At v = 1 the sine term is multiplied by 0, so the curve ends on e.
  v = Clamp01(v);
  const float k = (std::sin(kPi * v * (0.2f + 2.5f * v * v * v)) * Pow(1.0f - v, 2.2f) + v) *
                  (1.0f + 1.2f * (1.0f - v));
  return s + (e - s) * k;
}
float EasingFunctions::EaseInBounce(float s, float e, float v) {
  const float c = e - s;
  // EaseOutBounce turned round in both directions. It is called from 0 to c so that s is added
  // once: v = 0.5 gives 1 - 0.765625 = 0.234375 of the range.
  return s + c - EaseOutBounce(0.0f, c, 1.0f - v);
}
float EasingFunctions::EaseOutBounce(float s, float e, float v) {
  const float c = e - s;
  const BounceArc arc = Arc(v);
  // Comparing floats for equality holds here because Arc returns the literal 0 for the first arc
  // and no other.
  if (arc.top == 0.0f) return s + c * (kBounce * v * v);
  return s + c * (kBounce * arc.u * arc.u + arc.top);
}
// Each half is a bounce at double speed and half height: v = 0.25 gives (1 - 0.765625) * 0.5,
// about 0.117 of the range.
float EasingFunctions::EaseInOutBounce(float s, float e, float v) {
  const float c = e - s;
  if (v < 0.5f) return s + (c - EaseOutBounce(0.0f, c, 1.0f - 2.0f * v)) * 0.5f;
  return s + EaseOutBounce(0.0f, c, 2.0f * v - 1.0f) * 0.5f + c * 0.5f;
}
float EasingFunctions::EaseInBack(float s, float e, float v) {
  return s + (e - s) * v * v * ((kBack + 1.0f) * v - kBack);
}
// EaseInBack mirrored, so it passes e by about a tenth of the range near v = 0.58 and then settles
// back.
float EasingFunctions::EaseOutBack(float s, float e, float v) {
  const float u = v - 1.0f;
  return s + (e - s) * (u * u * ((kBack + 1.0f) * u + kBack) + 1.0f);
}
float EasingFunctions::EaseInOutBack(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  // The larger constant makes up for the halved height: it dips by about 0.2 of a half, which is
  // again about 0.1 of the whole range.
  if (w < 1.0f) return s + c / 2.0f * (w * w * ((kBackInOut + 1.0f) * w - kBackInOut));
  const float u = w - 2.0f;
  return s + c / 2.0f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
}
float EasingFunctions::EaseInElastic(float s, float e, float v) {
  const float c = e - s;
  // The ends are returned directly because the wave does not vanish there: at v = 0 the formula
  // would give about s - c / 2048.
  if (v == 0.0f) return s;
  if (v == 1.0f) return s + c;
  const float u = v - 1.0f;
  return s - c * Exp2(10.0f * u) * std::sin((u - kElasticPhase) * kTwoPi / kElasticPeriod);
}
float EasingFunctions::EaseOutElastic(float s, float e, float v) {
  const float c = e - s;
  if (v == 0.0f) return s;
  if (v == 1.0f) return s + c;
  // The wave dies away around e, passing it on the way: at v = 0.15 the sine is 1 and the curve
  // stands at about 1.35 of the range.
  return s + c + c * Exp2(-10.0f * v) * std::sin((v - kElasticPhase) * kTwoPi / kElasticPeriod);
}
float EasingFunctions::EaseInOutElastic(float s, float e, float v) {
  const float c = e - s;
  if (v == 0.0f) return s;
  const float w = 2.0f * v;
  // w is exactly 2 when v is 1, so this is the end case of the other elastic curves in terms of w.
  if (w == 2.0f) return s + c;
  const float u = w - 1.0f;
  const float wave = std::sin((u - kElasticPhase) * kTwoPi / kElasticPeriod);
  // The swing grows towards the middle in this branch and fades in the next. At u = 0 the wave is
  // -1, which puts both at half the range.
  if (w < 1.0f) return s - c / 2.0f * Exp2(10.0f * u) * wave;
  return s + c + c / 2.0f * Exp2(-10.0f * u) * wave;
}

float EasingFunctions::EaseInQuadD(float s, float e, float v) { return 2.0f * (e - s) * v; }
float EasingFunctions::EaseOutQuadD(float s, float e, float v) {
  const float c = e - s;
  return -c * v - c * (v - 2.0f);
}
// The slope is taken against w, not v: at v = 0.25 it returns 0.5 * c, while the curve climbs at
// the rate c per unit of v.
float EasingFunctions::EaseInOutQuadD(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  if (w < 1.0f) return c * w;
  return c * (1.0f - (w - 1.0f));
}
float EasingFunctions::EaseInCubicD(float s, float e, float v) { return 3.0f * (e - s) * v * v; }
float EasingFunctions::EaseOutCubicD(float s, float e, float v) {
  const float u = v - 1.0f;
  return 3.0f * (e - s) * u * u;
}
// One formula covers both halves because squaring drops the sign of w - 2. The quintic does the
// same with a fourth power, while the quartic's odd power needs two branches with opposite signs.
float EasingFunctions::EaseInOutCubicD(float s, float e, float v) {
  const float w = 2.0f * v;
  const float x = w < 1.0f ? w : w - 2.0f;
  return 1.5f * (e - s) * x * x;
}
float EasingFunctions::EaseInQuartD(float s, float e, float v) {
  return 4.0f * (e - s) * v * v * v;
}
float EasingFunctions::EaseOutQuartD(float s, float e, float v) {
  const float u = v - 1.0f;
  return -4.0f * (e - s) * u * u * u;
}
float EasingFunctions::EaseInOutQuartD(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  if (w < 1.0f) return 2.0f * c * w * w * w;
  const float u = w - 2.0f;
  return -2.0f * c * u * u * u;
}
float EasingFunctions::EaseInQuintD(float s, float e, float v) {
  return 5.0f * (e - s) * v * v * v * v;
}
float EasingFunctions::EaseOutQuintD(float s, float e, float v) {
  const float u = v - 1.0f;
  return 5.0f * (e - s) * u * u * u * u;
}
float EasingFunctions::EaseInOutQuintD(float s, float e, float v) {
  const float w = 2.0f * v;
  const float x = w < 1.0f ? w : w - 2.0f;
  return 2.5f * (e - s) * x * x * x * x;
}
float EasingFunctions::EaseInSineD(float s, float e, float v) {
  return 0.5f * kPi * (e - s) * std::sin(v * kHalfPi);
}
float EasingFunctions::EaseOutSineD(float s, float e, float v) {
  return kHalfPi * (e - s) * std::cos(v * kHalfPi);
}
// This slope is taken against v itself; it peaks at v = 0.5 with pi / 2 times the range.
float EasingFunctions::EaseInOutSineD(float s, float e, float v) {
  return 0.5f * kPi * (e - s) * std::sin(kPi * v);
}
float EasingFunctions::EaseInExpoD(float s, float e, float v) {
  return kK10 * (e - s) * Exp2(10.0f * (v - 1.0f));
}
float EasingFunctions::EaseOutExpoD(float s, float e, float v) {
  // The 1 in the exponent doubles the power, which together with kK5 makes the full factor 10 ln
  // 2.
  return kK5 * (e - s) * Exp2(1.0f - 10.0f * v);
}
float EasingFunctions::EaseInOutExpoD(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  const float x = Exp2(10.0f * (w - 1.0f));
  if (w < 1.0f) return kK5 * c * x;
  // The second half needs 2^(-10 * (w - 1)), which is 1 / x, so the one power serves both
  // branches.
  return kK5 * c / x;
}
// The tangent turns vertical at v = 1, where the root is 0 and a non-zero range gives an infinite
// slope. At v = 0.6 the result is 0.6 / 0.8 = 0.75 of the range.
float EasingFunctions::EaseInCircD(float s, float e, float v) {
  return (e - s) * v / std::sqrt(1.0f - v * v);
}
float EasingFunctions::EaseOutCircD(float s, float e, float v) {
  const float u = v - 1.0f;
  return -(e - s) * u / std::sqrt(1.0f - u * u);
}
// Here the vertical tangent lies in the middle: at v = 0.5, u is -1 and the divisor is 0.
float EasingFunctions::EaseInOutCircD(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  if (w < 1.0f) return c * w / (2.0f * std::sqrt(1.0f - w * w));
  const float u = w - 2.0f;
  return -c * u / (2.0f * std::sqrt(1.0f - u * u));
}
// The fraction is unused but stays in the signature, so that the function fits the table's type.
float EasingFunctions::LinearD(float s, float e, float /*v*/) { return e - s; }
float EasingFunctions::SpringD(float s, float e, float v) {
  // The curve is flat outside [0, 1], where it is clamped.
  if (v < 0.0f || v > 1.0f) return 0.0f;
  const float c = e - s;
  const float v3 = v * v * v;
  const float a = kPi * v * (0.2f + 2.5f * v3);
  // The product rule on a: the second term is pi * v * 7.5 * v^2, and 7.5 * pi is the constant in
  // front of v3.
  const float da = kPi * (0.2f + 2.5f * v3) + 23.561945f * v3;
  // The range check above keeps rest within [0, 1], so both powers below get a base that is not
  // negative.
  const float rest = 1.0f - v;
  // (g h)' with g = sin(a) rest^2.2 + v and h = 1 + 1.2 rest.
  const float g = std::sin(a) * Pow(rest, 2.2f) + v;
  const float dg = Pow(rest, 2.2f) * da * std::cos(a) - 2.2f * Pow(rest, 1.2f) * std::sin(a) + 1.0f;
  // This is h * g' + h' * g; h' is -1.2 because rest falls as v rises.
  return c * ((1.0f + 1.2f * rest) * dg - 1.2f * g);
}
float EasingFunctions::EaseInBounceD(float s, float e, float v) {
  // Two minus signs cancel, one from subtracting the Out curve and one from 1 - v, so the mirrored
  // slope keeps its sign.
  return EaseOutBounceD(0.0f, e - s, 1.0f - v);
}
float EasingFunctions::EaseOutBounceD(float s, float e, float v) {
  // One line serves the four arcs, since top is constant within an arc and u is v itself on the
  // first. The slope is negative while an arc falls: v = 0.5 gives about -0.69 times the range.
  return 2.0f * (e - s) * kBounce * Arc(v).u;
}
float EasingFunctions::EaseInOutBounceD(float s, float e, float v) {
  const float c = e - s;
  if (v < 0.5f) return 0.5f * EaseOutBounceD(0.0f, c, 1.0f - 2.0f * v);
  return 0.5f * EaseOutBounceD(0.0f, c, 2.0f * v - 1.0f);
}
float EasingFunctions::EaseInBackD(float s, float e, float v) {
  const float c = e - s;
  // The curve multiplied out is (k + 1) * v^3 - k * v^2 with k = kBack, so the factors are 3 * (k
  // + 1) and 2 * k. A change to kBack must be carried into both by hand.
  return c * 8.10474014f * v * v - c * 3.4031601f * v;
}
float EasingFunctions::EaseOutBackD(float s, float e, float v) {
  const float u = v - 1.0f;
  return (e - s) * ((kBack + 1.0f) * u * u + 2.0f * u * ((kBack + 1.0f) * u + kBack));
}
float EasingFunctions::EaseInOutBackD(float s, float e, float v) {
  const float c = e - s;
  const float w = 2.0f * v;
  if (w < 1.0f)
    return 0.5f * c * (kBackInOut + 1.0f) * w * w + c * w * ((kBackInOut + 1.0f) * w - kBackInOut);
  const float u = w - 2.0f;
  return 0.5f * c *
         ((kBackInOut + 1.0f) * u * u + 2.0f * u * ((kBackInOut + 1.0f) * u + kBackInOut));
}
float EasingFunctions::EaseInElasticD(float s, float e, float v) {
  const float c = e - s;
  // Measuring from the end turns this into the slope of EaseOutElastic at 1 - v, so the last line
  // is the same in both. Neither treats v = 0 or v = 1 specially, as the curves do.
  const float u = 1.0f - v;
  const float x = Exp2(1.0f - 10.0f * u);
  const float a = (u - kElasticPhase) * kTwoPi / kElasticPeriod;
  return kPi * c * x * std::cos(a) / kElasticPeriod - kK5 * c * x * std::sin(a);
}
float EasingFunctions::EaseOutElasticD(float s, float e, float v) {
  const float c = e - s;
  const float x = Exp2(1.0f - 10.0f * v);
  const float a = (v - kElasticPhase) * kTwoPi / kElasticPeriod;
  return kPi * c * x * std::cos(a) / kElasticPeriod - kK5 * c * x * std::sin(a);
}
float EasingFunctions::EaseInOutElasticD(float s, float e, float v) {
  // The slope against w = 2v, as for the other InOut curves.
  const float c = e - s;
  const float u = 2.0f * v - 1.0f;
  const float x = Exp2(10.0f * u);
  const float a = (u - kElasticPhase) * kTwoPi / kElasticPeriod;
  if (u < 0.0f) return -kK5 * c * x * std::sin(a) - kPi * c * x * std::cos(a) / kElasticPeriod;
  // Past the middle the swing decays with 1 / x, hence the divisions where the first half
  // multiplies.
  return kPi * c * std::cos(a) / (kElasticPeriod * x) - kK5 * c * std::sin(a) / x;
}

namespace {
using F = EasingFunctions;
// The position is the numeric value of the Ease, so the order must match the enum: index 0 is
// EaseInQuad and index 21 is Linear. A new curve needs the same index in both tables and a larger
// size in both, and in Lookup's parameter.
constexpr std::array<EasingFunctions::Function, 32> kCurves{
    &F::EaseInQuad,     &F::EaseOutQuad,     &F::EaseInOutQuad,  &F::EaseInCubic,
    &F::EaseOutCubic,   &F::EaseInOutCubic,  &F::EaseInQuart,    &F::EaseOutQuart,
    &F::EaseInOutQuart, &F::EaseInQuint,     &F::EaseOutQuint,   &F::EaseInOutQuint,
    &F::EaseInSine,     &F::EaseOutSine,     &F::EaseInOutSine,  &F::EaseInExpo,
    &F::EaseOutExpo,    &F::EaseInOutExpo,   &F::EaseInCirc,     &F::EaseOutCirc,
    &F::EaseInOutCirc,  &F::Linear,          &F::Spring,         &F::EaseInBounce,
    &F::EaseOutBounce,  &F::EaseInOutBounce, &F::EaseInBack,     &F::EaseOutBack,
    &F::EaseInOutBack,  &F::EaseInElastic,   &F::EaseOutElastic, &F::EaseInOutElastic};
constexpr std::array<EasingFunctions::Function, 32> kDerivatives{
    &F::EaseInQuadD,     &F::EaseOutQuadD,     &F::EaseInOutQuadD,  &F::EaseInCubicD,
    &F::EaseOutCubicD,   &F::EaseInOutCubicD,  &F::EaseInQuartD,    &F::EaseOutQuartD,
    &F::EaseInOutQuartD, &F::EaseInQuintD,     &F::EaseOutQuintD,   &F::EaseInOutQuintD,
    &F::EaseInSineD,     &F::EaseOutSineD,     &F::EaseInOutSineD,  &F::EaseInExpoD,
    &F::EaseOutExpoD,    &F::EaseInOutExpoD,   &F::EaseInCircD,     &F::EaseOutCircD,
    &F::EaseInOutCircD,  &F::LinearD,          &F::SpringD,         &F::EaseInBounceD,
    &F::EaseOutBounceD,  &F::EaseInOutBounceD, &F::EaseInBackD,     &F::EaseOutBackD,
    &F::EaseInOutBackD,  &F::EaseInElasticD,   &F::EaseOutElasticD, &F::EaseInOutElasticD};

EasingFunctions::Function Lookup(const std::array<EasingFunctions::Function, 32>& table,
                                 Ease ease) noexcept {
  // Made unsigned, a negative value becomes a very large index, so the single comparison below
  // rejects it together with 32 and above.
  const auto index = static_cast<std::uint32_t>(ease);
  return index < table.size() ? table[index] : nullptr;
}
// The Change functions call the result without a test, so null must not leave here.
EasingFunctions::Function CurveOrLinear(Ease ease) noexcept {
  const EasingFunctions::Function curve = Lookup(kCurves, ease);
  return curve ? curve : &F::Linear;
}
}  // namespace

// Callers have to test for null; CurveOf in the tween base does so to choose its linear fallback.
EasingFunctions::Function EasingFunctions::GetEasingFunction(Ease ease) noexcept {
  return Lookup(kCurves, ease);
}
EasingFunctions::Function EasingFunctions::GetEasingFunctionDerivative(Ease ease) noexcept {
  return Lookup(kDerivatives, ease);
}

// Called from 0 to 1, as ColorTween does, it yields the bare eased factor, which may fall below 0
// or rise above 1 for the back and elastic curves.
float EasingFunctions::ChangeFloat(float start, float end, float value, Ease ease) noexcept {
  return CurveOrLinear(ease)(start, end, value);
}
alder::Vector3 EasingFunctions::ChangeVector(alder::Vector3 start, alder::Vector3 end, float value,
                                             Ease ease) noexcept {
  // The curve is looked up once and applied to each component with its own start and end.
  const Function curve = CurveOrLinear(ease);
  return {curve(start.x, end.x, value), curve(start.y, end.y, value), curve(start.z, end.z, value)};
}
// Two-component input comes back as a Vector3 with z fixed at 0, so both overloads have the same
// result type.
alder::Vector3 EasingFunctions::ChangeVector(alder::Vector2 start, alder::Vector2 end, float value,
                                             Ease ease) noexcept {
  const Function curve = CurveOrLinear(ease);
  return {curve(start.x, end.x, value), curve(start.y, end.y, value), 0.0f};
}

}  // namespace CorvidFramework::Core
