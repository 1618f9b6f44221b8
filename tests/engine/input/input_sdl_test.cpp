// SDL's events, pushed with SDL_PushEvent and polled by a pump as the host's, become the same
// input as injected events: keys by key code, the pointer and fingers turned to the lower-left
// origin, the wheel, typed text, window focus. SDL runs its events only, no display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/app/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_queue.hpp"
#include "engine/input/sdl_input.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

// The helpers push raw SDL events into SDL's own queue. The pump installed in SetUp drains that
// queue during Step(), so the tests cover the whole way from SDL_PushEvent to Input.
class InputSdlTest : public test::EngineTest {
 protected:
  static void SetUpTestSuite() {
    // The hint has to be set before SDL_Init to have an effect.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    // The base fixture is set up first. Then events left over from SDL_Init or an earlier test are
    // thrown away, so that the first Step sees only what the test pushes.
    EngineTest::SetUp();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    InputQueue::SetPlatformPump([] {
      SDL_Event event;
      while (SDL_PollEvent(&event)) PushSdlEvent(event);
    });
  }

  static void Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a negative
    // value on error. A failing ASSERT here leaves only the helper, not the test that called it.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, with y counted from the
  // top.
  static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
};

TEST_F(InputSdlTest, KeysArriveByKeyCodeInTheFrameTheyArePumped) {
  const struct {
    SDL_Keycode sym;
    KeyCode key;
  } cases[] = {{SDLK_a, KeyCode::A},
               {SDLK_SPACE, KeyCode::Space},
               {SDLK_LEFT, KeyCode::LeftArrow},
               {SDLK_LSHIFT, KeyCode::LeftShift},
               {SDLK_KP_7, KeyCode::Keypad7},
               {SDLK_F11, KeyCode::F11},
               {SDLK_RETURN, KeyCode::Return},
               {SDLK_5, KeyCode::Alpha5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(KeyName(c.key));
    Key(SDL_KEYDOWN, c.sym);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    // The platform sends repeats as further key-down events, and only the repeat flag sets them
    // apart.
    Key(SDL_KEYDOWN, c.sym, true);
    Step();
    EXPECT_TRUE(Input::GetKey(c.key));
    EXPECT_FALSE(Input::GetKeyDown(c.key)) << "a repeat is no new press";
    Key(SDL_KEYUP, c.sym);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(c.key));
  }
  Key(SDL_KEYDOWN, SDLK_VOLUMEUP);  // no engine key
  Step();
  EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputSdlTest, ThePointerIsCountedFromTheLowerLeftPixel) {
  // Turning y around needs the screen height: row 0 of 480 becomes 480 - 1 - 0 = 479, and row 479
  // becomes 0.
  Screen::SetResolution(640, 480);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 100;
  move.motion.y = 0;
  ASSERT_EQ(SDL_PushEvent(&move), 1);
  Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 479, 0)) << "SDL's top row";
  // No motion event is pushed here: the button event carries its own position, and that alone
  // moves the pointer.
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 20, 479);
  Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(20, 0, 0)) << "SDL's bottom row";
  // SDL numbers the buttons left 1, middle 2, right 3, while Input uses left 0, right 1, middle 2,
  // so the last two change places.
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 20, 479);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 20, 479);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(2));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  wheel.wheel.preciseY = 2.0f;
  // A flipped wheel reports its values with the opposite sign, so 2 arrives as -2.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  ASSERT_EQ(SDL_PushEvent(&wheel), 1);
  Step();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -2));
}

TEST_F(InputSdlTest, FingersBecomeTouchesInScreenPixels) {
  Screen::SetResolution(800, 600);
  Finger(SDL_FINGERDOWN, 5, 0.25f, 0.25f);
  Finger(SDL_FINGERDOWN, 6, 0.5f, 1.0f);
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  // x is 0.25 * 800 = 200 and y is (1 - 0.25) * 600 = 450. Fractions are turned around without the
  // one-pixel offset of the mouse, so 1.0 gives exactly 0.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 450));
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(400, 0));
  // Input hands out its own finger numbers; SDL's id 6 does not show.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  Finger(SDL_FINGERMOTION, 5, 0.5f, 0.25f);
  Finger(SDL_FINGERUP, 6, 0.5f, 1.0f);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(200, 0));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(InputSdlTest, TypedTextAndFocus) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The literal is in two parts because a hex escape takes in every hex digit that follows, and
  // the b and e of "ber" would be read as part of it.
  std::strcpy(text.text.text,
              "\xC3\xBC"
              "ber");
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  Key(SDL_KEYDOWN, SDLK_d);
  Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  Step();
  // The D pressed in the same frame adds no letter: typed characters come from text events, not
  // from key presses.
  EXPECT_EQ(Input::inputString(),
            "\xC3\xBC"
            "ber");
  EXPECT_TRUE(Input::GetKey(KeyCode::D));
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
  // The finger landed in the frame before, so its cancel can show at once.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
}  // namespace alder
