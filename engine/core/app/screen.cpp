/*
 * Holds the screen's size, density, orientation and optional safe area in one mutex-guarded
 * struct. Every accessor passes a lambda to Locked, which runs it under the lock and returns its
 * result by value.
 */
#include "engine/core/app/screen.hpp"

#include <mutex>
#include <optional>

#include "engine/core/base/test_reset.hpp"

namespace alder {

namespace {

struct ScreenState {
  int width = 1280;
  int height = 720;
  float dpi = 96.0f;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  std::optional<Rect> safeArea;
};

struct Shared {
  std::mutex mutex;
  ScreenState state;
};

Shared& shared() {
  static Shared* const instance = new Shared;
  return *instance;
}

// The plain auto return type strips references, so results leave as copies. A lambda must not call
// another Screen method, which would lock the same mutex again.
template <class F>
auto Locked(F f) {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  return f(s.state);
}

}  // namespace

int Screen::width() {
  return Locked([](ScreenState& s) { return s.width; });
}
int Screen::height() {
  return Locked([](ScreenState& s) { return s.height; });
}
float Screen::dpi() {
  return Locked([](ScreenState& s) { return s.dpi; });
}
ScreenOrientation Screen::orientation() {
  return Locked([](ScreenState& s) { return s.orientation; });
}

void Screen::set_orientation(ScreenOrientation orientation) {
  Locked([&](ScreenState& s) { s.orientation = orientation; });
}

Rect Screen::safeArea() {
  return Locked([](ScreenState& s) {
    // Width and height are read under one lock, so the fallback never mixes two resolutions. At
    // the defaults it is Rect(0, 0, 1280, 720).
    return s.safeArea ? *s.safeArea
                      : Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
  });
}

void Screen::SetResolution(int width, int height) {
  // Either bad dimension rejects both, leaving the previous size whole.
  if (width <= 0 || height <= 0) return;
  Locked([&](ScreenState& s) {
    s.width = width;
    s.height = height;
  });
}

void Screen::SetDpi(float dpi) {
  Locked([&](ScreenState& s) { s.dpi = dpi; });
}

void Screen::SetSafeArea(const Rect& area) {
  Locked([&](ScreenState& s) { s.safeArea = area; });
}

void Screen::ClearSafeArea() {
  Locked([](ScreenState& s) { s.safeArea.reset(); });
}

void Screen::ResetForTests() {
  // Assigning a fresh ScreenState also empties safeArea.
  Locked([](ScreenState& s) { s = ScreenState{}; });
}
ALDER_REGISTER_RESET(reset_order::kSettings, &Screen::ResetForTests);

}  // namespace alder
