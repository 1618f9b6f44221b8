#pragma once
// The size and shape of the screen the game draws on. The window layer reports changes
// through SetResolution; until then (and in headless runs) it is 1280x720.
#include "engine/core/math/rect.hpp"

namespace alder {

// The engine's values.
enum class ScreenOrientation {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();  // 96 until the window layer knows better
  static ScreenOrientation orientation();
  static void set_orientation(ScreenOrientation orientation);
  // The part of the screen not covered by notches and rounded corners, in pixels. The whole
  // screen, following SetResolution, unless SetSafeArea gave one.
  static Rect safeArea();

  // Non-positive sizes are ignored.
  static void SetResolution(int width, int height);
  static void SetDpi(float dpi);
  // Stays as given across resolution changes until ClearSafeArea.
  static void SetSafeArea(const Rect& area);
  static void ClearSafeArea();

  static void ResetForTests();
};

}  // namespace alder
