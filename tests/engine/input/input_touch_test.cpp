// Touches: phases from landing to lifting or cancelling, finger ids, deltas, taps,
// multi-touch off, and the focus loss that cancels every touch.
#include <gtest/gtest.h>

#include "engine/core/base/exceptions.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

class InputTouchTest : public test::EngineTest {};

TEST_F(InputTouchTest, PhasesPositionsAndDeltasFrameByFrame) {
  // The 7 only ties later events to this landing. The touch itself gets the number 0, as checked
  // below.
  InputInjector::TouchBegan(7, {10, 20});
  Step(0.1f);
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, Vector2(10, 20));
  EXPECT_EQ(t.deltaPosition, Vector2(0, 0));
  EXPECT_EQ(t.deltaTime, 0.0f);
  EXPECT_EQ(t.tapCount, 1);

  Step(0.1f);
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Stationary);

  // Two moves in one frame give a single delta, from the last frame's (10, 20) to (18, 24). The
  // time counts from the last change, so the stationary frame is included.
  InputInjector::TouchMoved(7, {15, 20});
  InputInjector::TouchMoved(7, {18, 24});
  Step(0.1f);
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vector2(18, 24));
  EXPECT_EQ(t.deltaPosition, Vector2(8, 4));
  EXPECT_NEAR(t.deltaTime, 0.2f, 1e-6) << "since the landing, two frames before";

  // The finger lifts at a new place, so the Ended touch still carries that last movement, from
  // (18, 24) to (20, 24).
  InputInjector::TouchEnded(7, {20, 24});
  Step(0.1f);
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.deltaPosition, Vector2(2, 0));
  EXPECT_NEAR(t.deltaTime, 0.1f, 1e-6);

  Step(0.1f);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::touches().empty());
}

TEST_F(InputTouchTest, FingerIdsAreTheSmallestFreeNumbers) {
  InputInjector::TouchBegan(100, {1, 1});
  InputInjector::TouchBegan(200, {2, 2});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::touches()[0].fingerId, 0);
  EXPECT_EQ(Input::touches()[1].fingerId, 1);
  InputInjector::TouchEnded(100, {1, 1});
  // The first step shows the touch as Ended, with its number still in use; the second removes it
  // and frees the number.
  Step();
  Step();
  InputInjector::TouchBegan(300, {3, 3});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  // The list keeps the order of landing, not of finger numbers: the remaining finger moves up to
  // index 0, and the new one follows it with the lower number.
  EXPECT_EQ(Input::touches()[0].fingerId, 1);
  EXPECT_EQ(Input::touches()[1].fingerId, 0) << "the first finger's number is free again";
  EXPECT_EQ(Input::touches()[1].position, Vector2(3, 3));
  // Events for a finger that is not down are ignored.
  InputInjector::TouchMoved(100, {9, 9});
  Step();
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::touches()[1].phase, TouchPhase::Stationary);
}

TEST_F(InputTouchTest, ATapWithinOneFrameShowsItsBeganBeforeItsEnd) {
  InputInjector::TouchBegan(1, {50, 50});
  // One frame can show only one phase per touch, so the end is held back to the next step instead
  // of hiding the landing.
  InputInjector::TouchEnded(1, {50, 50});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTouchTest, TapsNearInPlaceAndTimeCountUp) {
  // tapCount of the next landing: 2 within 0.5 s and 50 px of the last tap's end.
  const struct {
    // The third tap is 0.4 s and about 11 px from the second, so the count reaches 3. The fourth
    // waits 0.6 s and the fifth lands 100 px away, so each starts again at 1.
    float wait;
    Vector2 at;
    int tapCount;
  } taps[] = {{0.0f, {100, 100}, 1}, {0.2f, {110, 95}, 2},  {0.4f, {100, 100}, 3},
              {0.6f, {100, 100}, 1}, {0.1f, {200, 100}, 1}, {0.1f, {200, 110}, 2}};
  for (const auto& tap : taps) {
    // The wait also removes the last tap's Ended touch, so that index 0 is the new landing.
    if (tap.wait > 0) Step(tap.wait);
    InputInjector::TouchBegan(1, tap.at);
    // A step of zero length applies the event without letting time pass, so the time between two
    // taps is exactly the wait in the table.
    Step(0.0f);
    EXPECT_EQ(Input::GetTouch(0).tapCount, tap.tapCount) << tap.at.x << "," << tap.at.y;
    InputInjector::TouchEnded(1, tap.at);
    Step(0.0f);
  }
}

TEST_F(InputTouchTest, CancelledTouchesAndFocusLoss) {
  InputInjector::TouchBegan(1, {10, 10});
  InputInjector::TouchBegan(2, {20, 20});
  InputInjector::TouchBegan(3, {30, 30});
  Step();
  InputInjector::TouchCanceled(1);
  Step();
  ASSERT_EQ(Input::touchCount(), 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  InputInjector::Focus(false);
  Step();
  // Finger 1 left the list after its one Canceled frame; the two entries are fingers 2 and 3,
  // cancelled by the focus loss.
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  // A finger landing in the frame focus goes shows its landing, then the cancel.
  InputInjector::TouchBegan(4, {1, 1});
  // Focus was not given back after the first loss, so a second loss in a row has to cancel touches
  // as well.
  InputInjector::Focus(false);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTouchTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  EXPECT_TRUE(Input::multiTouchEnabled());
  Input::set_multiTouchEnabled(false);
  InputInjector::TouchBegan(1, {10, 10});
  InputInjector::TouchBegan(2, {20, 20});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));
  // Finger 2 is still down when finger 1 lifts. It must not take the free place, neither through
  // its move nor once finger 1 is gone.
  InputInjector::TouchMoved(2, {25, 25});
  InputInjector::TouchEnded(1, {10, 10});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0) << "the ignored finger stays ignored";
}

TEST_F(InputTouchTest, GetTouchOutsideTheTouchesIsAnArgumentError) {
  InputInjector::TouchBegan(1, {10, 10});
  Step();
  // With one touch only index 0 is valid, so these are its two neighbours.
  for (int bad : {-1, 1}) {
    try {
      Input::GetTouch(bad);
      ADD_FAILURE() << bad;
    } catch (const ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "index");
    }
  }
}

}  // namespace
}  // namespace alder
