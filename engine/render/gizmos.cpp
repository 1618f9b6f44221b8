/*
 * Keeps one gizmo colour for the whole program and hands it over with each line, so a new colour
 * affects only the lines added after it.
 */
#include "engine/render/gizmos.hpp"

#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug_lines.hpp"

namespace alder {

namespace {
Color g_color = Color::white();
void ResetColor() { g_color = Color::white(); }
}  // namespace

Color Gizmos::color() { return g_color; }
void Gizmos::set_color(const Color& value) { g_color = value; }

void Gizmos::DrawLine(const Vector3& from, const Vector3& to) {
  DebugLines::Add(DebugLineKind::Gizmo, from, to, g_color, 0.0f);
}

void Gizmos::DrawRay(const Vector3& from, const Vector3& direction) {
  DrawLine(from, from + direction);
}

// A reset restores white, so a colour set earlier does not carry over.
ALDER_REGISTER_RESET(reset_order::kSettings, &ResetColor);

}  // namespace alder
