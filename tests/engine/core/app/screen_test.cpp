/*
 * Checks the process-wide screen state: its headless defaults, how the safe area depends on the
 * resolution, and which sizes are refused. Because that state is static, the fixture resets the
 * application before and after each test, so a size set in one cannot leak into the next.
 */
#include "engine/core/app/screen.hpp"

#include <gtest/gtest.h>

#include "engine/core/app/application.hpp"

namespace alder {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::ResetForTests(); }
  void TearDown() override { Application::ResetForTests(); }
};

TEST_F(ScreenTest, HeadlessDefaultIsA720pLandscapeScreenWithNoInsets) {
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1280, 720));
}

TEST_F(ScreenTest, SafeAreaFollowsResolutionUntilSetExplicitly) {
  Screen::SetResolution(2400, 1080);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 2400, 1080));

  // Leaves 88 pixels free on both sides of the 2400 wide screen (88 + 2224 + 88), and must survive
  // the next resolution change unscaled.
  Screen::SetSafeArea(Rect(88, 0, 2224, 1080));
  Screen::SetResolution(2340, 1080);
  EXPECT_EQ(Screen::safeArea(), Rect(88, 0, 2224, 1080));

  Screen::ClearSafeArea();
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 2340, 1080));
}

TEST_F(ScreenTest, NonPositiveResolutionIsIgnored) {
  Screen::SetResolution(800, 600);
  Screen::SetResolution(0, 600);
  Screen::SetResolution(800, -1);
  EXPECT_EQ(Screen::width(), 800);
  EXPECT_EQ(Screen::height(), 600);
}

}  // namespace
}  // namespace alder
