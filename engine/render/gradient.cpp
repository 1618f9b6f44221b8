/*
 * Stores colour and alpha as two separate key lists and samples both at the same time value to
 * make one colour. SetKeys passes each list through Assign, which leaves it in the sorted order
 * that Sample's search relies on. The same Sample template serves both lists, with a getter and a
 * blend function for each key type.
 */
#include "engine/render/gradient.hpp"

#include <algorithm>

#include "engine/core/math/mathf.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

namespace {

template <class Key>
void Assign(std::vector<Key>& keys, std::span<const Key> from) {
  keys.assign(from.begin(), from.end());
  // Clamping comes before the sort, since it can make times equal: keys at 1.5 and 1.2 both become
  // 1 and then keep their given order.
  for (Key& k : keys) k.time = Mathf::Clamp01(k.time);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The keys around `time`, and how far between them it lies (0 in fixed mode, which takes the
// later key's value).
template <class Key, class Value, class Lerp>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value none,
             Value (*value)(const Key&), Lerp lerp) {
  if (keys.empty()) return none;
  if (time <= keys.front().time) return value(keys.front());
  // Past this test the last key lies later than the time, so the search below stops inside the
  // list. A single key is also settled by these two returns.
  if (time >= keys.back().time) return value(keys.back());
  // Two keys at the same time make a hard step: with A and then B at 0.5, a time of 0.5 stops at
  // A, while 0.51 starts from B.
  std::size_t i = 1;
  while (keys[i].time < time) ++i;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  if (mode == GradientMode::Fixed) return value(b);
  const float span = b.time - a.time;
  // Between keys at 0.2 and 0.6, a time of 0.3 gives t = 0.1 / 0.4 = 0.25.
  const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
  return lerp(value(a), value(b), t);
}

Color ColorOf(const GradientColorKey& k) { return k.color; }
float AlphaOf(const GradientAlphaKey& k) { return k.alpha; }

}  // namespace

Gradient::Gradient()
    : _colorKeys{{Color::white(), 0.0f}, {Color::white(), 1.0f}},
      _alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(std::span<const GradientColorKey> colorKeys,
                       std::span<const GradientAlphaKey> alphaKeys) {
  Assign(_colorKeys, colorKeys);
  Assign(_alphaKeys, alphaKeys);
}

Color Gradient::Evaluate(float time) const noexcept {
  Color c = Sample(_colorKeys, time, _mode, Color::white(), &ColorOf,
                   [](Color a, Color b, float t) { return Color::LerpUnclamped(a, b, t); });
  // Replaces the alpha that came from the colour keys, so only the alpha keys decide it.
  c.a = Sample(_alphaKeys, time, _mode, 1.0f, &AlphaOf,
               [](float a, float b, float t) { return a + (b - a) * t; });
  return c;
}

Gradient Gradient::TwoColors(const Color& from, const Color& to) {
  Gradient g;
  const GradientColorKey colors[] = {{from, 0.0f}, {to, 1.0f}};
  const GradientAlphaKey alphas[] = {{from.a, 0.0f}, {to.a, 1.0f}};
  g.SetKeys(colors, alphas);
  return g;
}

}  // namespace alder

ALDER_TYPE(alder::GradientColorKey, void, "Alder.GradientColorKey", fields(color, time),
           value_type());
ALDER_TYPE(alder::GradientAlphaKey, void, "Alder.GradientAlphaKey", fields(alpha, time),
           value_type());
ALDER_TYPE(alder::Gradient, void, "Alder.Gradient", fields(_colorKeys, _alphaKeys, _mode));
