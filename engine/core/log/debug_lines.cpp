/*
 * Keeps one process-wide list of lines, which DrawLine and DrawRay fill through Add and a camera
 * pass reads through all(). DropExpired and MarkShown work together: a line must be both out of
 * time and either shown or old enough before it goes. No lock guards the list.
 */
#include "engine/core/log/debug_lines.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/time.hpp"

namespace alder {

namespace {
std::vector<DebugLine>& Lines() {
  static std::vector<DebugLine> lines;
  return lines;
}
}  // namespace

void DebugLines::Add(DebugLineKind kind, const Vector3& start, const Vector3& end,
                     const Color& color, float duration) {
  // Pruned here too, so lines drawn with no camera to show them do not pile up.
  static int prunedFrame = -1;
  // Only the first Add of a frame scans the list; later ones in that frame just append.
  if (prunedFrame != Time::frameCount()) {
    prunedFrame = Time::frameCount();
    DropExpired(prunedFrame, Time::timeAsDouble());
  }
  // A negative duration counts as zero. At game time 5.0 a duration of 2 gives until = 7.0.
  Lines().push_back({start, end, color, kind, Time::frameCount(),
                     Time::timeAsDouble() + std::max(0.0f, duration)});
}

// The span views the list itself, so a later Add, DropExpired or Clear can invalidate it.
std::span<const DebugLine> DebugLines::all() noexcept { return Lines(); }

int DebugLines::Count(DebugLineKind kind) noexcept {
  return static_cast<int>(std::count_if(Lines().begin(), Lines().end(),
                                        [kind](const DebugLine& l) { return l.kind == kind; }));
}

// An unshown line added in frame 10 with no duration survives the call for frame 11 (10 < 10
// fails) and goes in frame 12 (10 < 11).
void DebugLines::DropExpired(int frame, double time) noexcept {
  std::erase_if(Lines(), [&](const DebugLine& l) {
    return (l.shown || l.frame < frame - 1) && l.until <= time;
  });
}

void DebugLines::MarkShown() noexcept {
  for (DebugLine& line : Lines()) line.shown = true;
}

void DebugLines::Clear() noexcept { Lines().clear(); }

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                     bool) {
  DebugLines::Add(DebugLineKind::Debug, start, end, color, duration);
}

// The direction's length counts: start (1,0,0) with direction (0,5,0) ends at (1,5,0).
void Debug::DrawRay(const Vector3& start, const Vector3& direction, const Color& color,
                    float duration, bool depthTest) {
  DrawLine(start, start + direction, color, duration, depthTest);
}

}  // namespace alder

ALDER_REGISTER_RESET(alder::reset_order::kWorld, &alder::DebugLines::Clear);
