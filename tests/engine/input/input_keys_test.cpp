// Keys, mouse buttons, pointer, wheel and typed text through the injection API: every change
// shows at the next Step, Down and Up for exactly that frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

// Each test queues changes with InputInjector, runs Step() from the base fixture to apply them,
// and reads Input between steps.
class InputKeysTest : public test::EngineTest {};

// The three flags are independent: a key pressed and released within one frame is {false, true,
// true}, so none can be derived from the others.
struct KeyFrame {
  bool held, down, up;
};

KeyFrame Read(KeyCode key) {
  return {Input::GetKey(key), Input::GetKeyDown(key), Input::GetKeyUp(key)};
}

void ExpectKey(KeyCode key, KeyFrame want, const char* when) {
  // The checks below fail on this helper's lines, so the trace is what tells which call, and so
  // which moment, went wrong.
  SCOPED_TRACE(when);
  const KeyFrame got = Read(key);
  EXPECT_EQ(got.held, want.held);
  EXPECT_EQ(got.down, want.down);
  EXPECT_EQ(got.up, want.up);
}

TEST_F(InputKeysTest, DownAndUpHoldForExactlyTheFrameTheChangeIsApplied) {
  InputInjector::KeyDown(KeyCode::Space);
  ExpectKey(KeyCode::Space, {false, false, false}, "queued, not yet stepped");
  Step();
  ExpectKey(KeyCode::Space, {true, true, false}, "frame of the press");
  Step();
  ExpectKey(KeyCode::Space, {true, false, false}, "next frame");
  InputInjector::KeyDown(KeyCode::Space);  // the platform's key repeat
  Step();
  ExpectKey(KeyCode::Space, {true, false, false}, "repeat");
  InputInjector::KeyUp(KeyCode::Space);
  Step();
  ExpectKey(KeyCode::Space, {false, false, true}, "frame of the release");
  Step();
  ExpectKey(KeyCode::Space, {false, false, false}, "after");
  // KeyPress queues a press and a release together. After the step the key is no longer held, yet
  // both edges still show.
  InputInjector::KeyPress(KeyCode::Space);
  Step();
  ExpectKey(KeyCode::Space, {false, true, true}, "press and release in one frame");
  InputInjector::KeyUp(KeyCode::Space);
  Step();
  ExpectKey(KeyCode::Space, {false, false, false}, "release of a key not held");
}

TEST_F(InputKeysTest, AnEventQueuedDuringAFrameIsAppliedAtTheNextStep) {
  int frame = 0;
  // The hook stays registered and runs in both steps, so the counter limits it to one press.
  // PostUpdate comes after the frame has taken its queued input, which is why the press waits for
  // the second Step.
  engine().AddHook(FramePhase::PostUpdate, [&] {
    if (++frame == 1) InputInjector::KeyDown(KeyCode::A);
  });
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
}

TEST_F(InputKeysTest, KeysAnswerToTheirSettingsNames) {
  // The names "[1]" and "1" must lead to different codes, the keypad digit and the one in the
  // number row.
  const struct {
    const char* name;
    KeyCode key;
  } cases[] = {{"left", KeyCode::LeftArrow},
               {"a", KeyCode::A},
               {"space", KeyCode::Space},
               {"left shift", KeyCode::LeftShift},
               {"right ctrl", KeyCode::RightControl},
               {"[1]", KeyCode::Keypad1},
               {"1", KeyCode::Alpha1},
               {"f12", KeyCode::F12},
               {"page down", KeyCode::PageDown},
               {"mouse 1", KeyCode::Mouse1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyCodeFromName(c.name), c.key);
    EXPECT_EQ(KeyName(c.key), c.name);
    // Codes from Mouse0 upwards are mouse buttons, which are injected through MouseDown, so only
    // their name lookup is checked here.
    if (c.key >= KeyCode::Mouse0) continue;
    InputInjector::KeyDown(c.key);
    Step();
    EXPECT_TRUE(Input::GetKey(c.name));
    EXPECT_TRUE(Input::GetKeyDown(c.name));
    InputInjector::KeyUp(c.key);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(c.name));
    EXPECT_FALSE(Input::GetKey(c.name));
  }
  // Names are case-sensitive, a modifier needs its side, and "mouse 7" is one past the last
  // button, "mouse 6".
  for (const char* unknown : {"Left", "shift", "", "mouse 7"}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(KeyCodeFromName(unknown), KeyCode::None);
    try {
      // The two lookups fail differently: KeyCodeFromName returns None, while GetKey with an
      // unknown name throws.
      Input::GetKey(std::string_view(unknown));
      ADD_FAILURE() << "no exception";
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.Message(), "Input Key named: " + std::string(unknown) + " is unknown");
    }
  }
}

TEST_F(InputKeysTest, AnyKeyCoversKeysAndMouseButtons) {
  Step();
  EXPECT_FALSE(Input::anyKey());
  InputInjector::MouseDown(2);
  Step();
  EXPECT_TRUE(Input::anyKey());
  EXPECT_TRUE(Input::anyKeyDown());
  // Mouse button 2 is still held here, so this shows that a new press raises anyKeyDown even when
  // something is already down.
  InputInjector::KeyDown(KeyCode::Z);
  Step();
  EXPECT_TRUE(Input::anyKeyDown());
  Step();
  EXPECT_TRUE(Input::anyKey());
  EXPECT_FALSE(Input::anyKeyDown());
  InputInjector::MouseUp(2);
  InputInjector::KeyUp(KeyCode::Z);
  Step();
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputKeysTest, MouseButtonsAreTheirOwnKeysAndOnlySevenExist) {
  InputInjector::MouseDown(0);
  InputInjector::MouseDown(1);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(2));
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));
  EXPECT_TRUE(Input::GetKey("mouse 1"));
  InputInjector::MouseUp(0);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButton(1));
  // The values just outside the valid range 0 to 6.
  for (int bad : {-1, 7}) {
    try {
      Input::GetMouseButton(bad);
      ADD_FAILURE() << bad;
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.Message(), "Invalid mouse button index.");
    }
  }
  // Ignored rather than stored somewhere else.
  InputInjector::MouseDown(9);
  Step();
  // Button 1 is still held, so anyKey() would be true whatever happened to button 9. Only
  // anyKeyDown() can reveal a new press stored under a wrong key.
  EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputKeysTest, PointerDeltaWheelAndTheMouseAxes) {
  InputInjector::MouseMove({100, 50});
  Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
  EXPECT_EQ(Input::mousePositionDelta(), Vector2(0, 0)) << "the first position has no delta";
  InputInjector::MouseMove({110, 45});
  InputInjector::MouseMove({130, 40});
  InputInjector::Wheel({0, 1});
  InputInjector::Wheel({0.5f, 2});
  Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 40, 0));
  // The delta spans the whole frame, from (100, 50) to the last position (130, 40). The stop at
  // (110, 45) does not show.
  EXPECT_EQ(Input::mousePositionDelta(), Vector2(30, -10));
  // Wheel events of one frame add up: 0 + 0.5 across and 1 + 2 along.
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.5f, 3));
  // The mouse axes give a tenth of the raw movement: 30 becomes 3, -10 becomes -1, and the wheel's
  // 3 becomes 0.3.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 0.3f);
  Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 40, 0));
  EXPECT_EQ(Input::mousePositionDelta(), Vector2(0, 0));
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
  // Unlike a key axis, a mouse axis does not glide back to rest: without movement it is 0 in the
  // very next frame.
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputKeysTest, InputStringIsThisFramesTypedText) {
  InputInjector::Text("h\xC3\xA9");
  // Backspace and Return enter the string as \b and \n, in queue order with the text around them.
  InputInjector::KeyPress(KeyCode::Backspace);
  InputInjector::Text("\xFFok");  // a stray byte is dropped
  InputInjector::KeyPress(KeyCode::Return);
  Step();
  EXPECT_EQ(Input::inputString(), "h\xC3\xA9\bok\n");
  Step();
  EXPECT_EQ(Input::inputString(), "");
  // Longer than one event holds: split between whole characters, joined again.
  std::string longText;
  // The replay tests put the limit of one event at 31 bytes. Ten of these three-byte characters
  // fill 30, so a plain cut at 31 would split the eleventh.
  for (int i = 0; i < 20; ++i) longText += "\xE2\x82\xAC";  // 60 bytes of euro signs
  InputInjector::Text(longText);
  Step();
  EXPECT_EQ(Input::inputString(), longText);
}

TEST_F(InputKeysTest, FocusLossReleasesKeysAndButtons) {
  InputInjector::KeyDown(KeyCode::LeftArrow);
  InputInjector::MouseDown(0);
  Step();
  InputInjector::Focus(false);
  Step();
  ExpectKey(KeyCode::LeftArrow, {false, false, true}, "released by the focus loss");
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::anyKey());
  // The release the platform may still send afterwards changes nothing.
  InputInjector::KeyUp(KeyCode::LeftArrow);
  // The late release and the returning focus share a frame. Neither may raise Up again, nor bring
  // the key back as held.
  InputInjector::Focus(true);
  Step();
  ExpectKey(KeyCode::LeftArrow, {false, false, false}, "late release");
}

TEST_F(InputKeysTest, ResetInputAxesReleasesForTheRestOfTheFrame) {
  InputInjector::KeyDown(KeyCode::D);
  Step(0.1f);
  Step(0.1f);
  EXPECT_GT(Input::GetAxis("Horizontal"), 0.0f);
  Input::ResetInputAxes();
  // The reset acts at once: these reads come before any further Step.
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
  EXPECT_FALSE(Input::GetButton("Horizontal"));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  Step(0.1f);
  // Still held: held again, without a second Down, and the axis starts from rest.
  ExpectKey(KeyCode::D, {true, false, false}, "next frame");
  // One step of 0.1 s at 3 units per second gives 0.3. An axis that had kept its value from before
  // the reset would be higher.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-6);
}

}  // namespace
}  // namespace alder
