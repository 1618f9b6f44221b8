/*
 * Checks that a captured stack starts at the function that called Capture, that skipping drops
 * inner frames, and that formatting gives one line per frame; two nested functions kept out of
 * line supply known names.
 */
#include "engine/core/log/stack_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace alder {
namespace {

// Volatile, so the compiler must keep the write that follows each call.
volatile int g_depth = 0;

// Each level does work after its call so none of them is folded into a tail call.
[[gnu::noinline]] std::vector<StackFrame> CaptureInInner(int skip) {
  std::vector<StackFrame> frames = StackTrace::Capture(skip);
  g_depth = g_depth + 1;
  return frames;
}

[[gnu::noinline]] std::vector<StackFrame> CaptureInOuter(int skip) {
  std::vector<StackFrame> frames = CaptureInInner(skip);
  g_depth = g_depth + 1;
  return frames;
}

TEST(StackTraceTest, FramesStartAtTheCallerInnermostFirst) {
  const auto frames = CaptureInOuter(0);
  ASSERT_GE(frames.size(), 3u);
  // Matched as a substring, because the full name also carries the enclosing namespaces.
  EXPECT_NE(frames[0].method.find("CaptureInInner(int)"), std::string::npos) << frames[0].method;
  EXPECT_NE(frames[1].method.find("CaptureInOuter(int)"), std::string::npos) << frames[1].method;
  EXPECT_NE(frames[2].method.find("TestBody"), std::string::npos) << frames[2].method;
  EXPECT_FALSE(frames[0].IsSystemFrame()) << frames[0].module;
}

TEST(StackTraceTest, SkipFramesDropsThatManyInnerFrames) {
  // Skipping one frame drops CaptureInInner, so CaptureInOuter moves from index 1 to index 0.
  const auto frames = CaptureInOuter(1);
  ASSERT_FALSE(frames.empty());
  EXPECT_NE(frames[0].method.find("CaptureInOuter(int)"), std::string::npos) << frames[0].method;
}

TEST(StackTraceTest, FormatWritesOneLinePerFrameWithFileWhenKnown) {
  std::vector<StackFrame> frames(2);
  frames[0].method = "game::Player::Jump(float)";
  frames[0].file = "game/player.cpp";
  // The file stays empty here, so this frame's line has no "(at ...)" part.
  frames[1].method = "game::Level::Update()";
  EXPECT_EQ(StackTrace::Format(frames),
            "game::Player::Jump(float) (at game/player.cpp)\ngame::Level::Update()\n");
}

}  // namespace
}  // namespace alder
