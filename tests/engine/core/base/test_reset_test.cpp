// The one list of resets: the order keys decide the order whatever the registration order, the
// bound leaves the later keys alone, and every reset the engine's core registers is run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/app/screen.hpp"
#include "engine/core/base/datetime.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace alder {
namespace {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Written out of order on purpose: the keys, then the names, give the order.
ALDER_REGISTER_RESET(reset_order::kSettings + 1, [] { Journal().push_back("after the settings"); });
ALDER_REGISTER_RESET(reset_order::kRecords, [] { Journal().push_back("records b"); });
ALDER_REGISTER_RESET(reset_order::kRecords, [] { Journal().push_back("records a"); });
ALDER_REGISTER_RESET(reset_order::kHolders - 1, [] { Journal().push_back("before the holders"); });
ALDER_REGISTER_RESET(reset_order::kWorld, [] { Journal().push_back("with the world"); });

TEST(TestResetTest, ResetsRunByKeyThenByName) {
  Journal().clear();
  ResetStaticStateForTests();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"before the holders", "records a", "records b",
                                                 "with the world", "after the settings"}));
}

TEST(TestResetTest, TheBoundKeepsItsKeyAndTheLaterOnes) {
  Journal().clear();
  ResetStaticStateForTests(reset_order::kWorld);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"before the holders", "records a", "records b"}));
}

// A module whose registration went missing would keep its state here.
TEST(TestResetTest, TheCoresOwnStateIsBackToAFreshProcess) {
  const std::string streaming = Application::streamingAssetsPath();
  const Rect safeArea = Screen::safeArea();
  Ref<SceneObject> object(SceneObject::Create("left over"));
  Application::SetStreamingAssetsPath("/left/over");
  Screen::SetSafeArea(Rect(1, 2, 3, 4));
  DateTime::SetClockOverride([] { return DateTime(2001, 2, 3).Ticks(); });

  ResetStaticStateForTests(reset_order::kWorld);
  EXPECT_TRUE(object) << "the world stays below the bound";
  EXPECT_EQ(Application::streamingAssetsPath(), "/left/over")
      << "the settings stay below the bound";

  ResetStaticStateForTests();
  EXPECT_FALSE(object);
  EXPECT_EQ(Application::streamingAssetsPath(), streaming);
  EXPECT_EQ(Screen::safeArea(), safeArea);
  EXPECT_NE(DateTime::UtcNow().Year(), 2001);
}

}  // namespace
}  // namespace alder
