// Replays: a session recorded, written, read back and played gives the same input frame by
// frame; the reader refuses damaged and oversized files with its reason, before allocating
// for them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/input/input_recorder.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/test_files.hpp"

namespace alder {
namespace {

// What a game could see of one frame.
struct Snapshot {
  // Floats are compared exactly, not with a tolerance: the same steps and events must lead to
  // bit-equal results, and a small drift already counts as a failed replay.
  float unscaledDeltaTime;
  // One number per key, in the fixed order of the list in Take(), so two snapshots can be compared
  // element by element.
  std::vector<int> keys;  // held, down, up of each watched key
  float horizontal, horizontalRaw, vertical;
  Vector3 mouse;
  Vector2 mouseDelta, scroll;
  // Copied out of Input, since the next Step changes the list there.
  std::vector<Touch> touches;
  std::string text;

  bool operator==(const Snapshot& o) const {
    // Checked first because the loop indexes both lists with the same i.
    if (touches.size() != o.touches.size()) return false;
    for (std::size_t i = 0; i < touches.size(); ++i) {
      const Touch &a = touches[i], &b = o.touches[i];
      if (a.fingerId != b.fingerId || a.phase != b.phase || a.position != b.position ||
          a.deltaPosition != b.deltaPosition || a.deltaTime != b.deltaTime ||
          a.tapCount != b.tapCount)
        return false;
    }
    return unscaledDeltaTime == o.unscaledDeltaTime && keys == o.keys &&
           horizontal == o.horizontal && horizontalRaw == o.horizontalRaw &&
           vertical == o.vertical && mouse == o.mouse && mouseDelta == o.mouseDelta &&
           scroll == o.scroll && text == o.text;
  }
};

Snapshot Take() {
  Snapshot s;
  s.unscaledDeltaTime = Time::unscaledDeltaTime();
  // These are the keys and buttons that Inject() uses. Space is also pressed live during the
  // replay, so a live event that slipped through would change a snapshot.
  for (KeyCode key : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::W, KeyCode::Space,
                      KeyCode::Mouse0, KeyCode::Mouse1}) {
    // Held counts 4, down 2 and up 1: the frame of a press gives 6, a held key 4, the frame of a
    // release 1, and a press and release in one frame 3.
    s.keys.push_back(Input::GetKey(key) * 4 + Input::GetKeyDown(key) * 2 + Input::GetKeyUp(key));
  }
  s.horizontal = Input::GetAxis("Horizontal");
  s.horizontalRaw = Input::GetAxisRaw("Horizontal");
  s.vertical = Input::GetAxis("Vertical");
  s.mouse = Input::mousePosition();
  s.mouseDelta = Input::mousePositionDelta();
  s.scroll = Input::mouseScrollDelta();
  s.touches.assign(Input::touches().begin(), Input::touches().end());
  s.text = Input::inputString();
  return s;
}

// A session of 40 frames with uneven steps and every kind of event.
void Inject(int frame) {
  // Frames without a case queue nothing, so held keys, resting touches and moving axes are
  // recorded across empty frames too.
  switch (frame) {
    case 1:
      InputInjector::KeyDown(KeyCode::RightArrow);
      break;
    case 4:
      InputInjector::MouseMove({10, 10});
      break;
    case 5:
      InputInjector::MouseMove({40, 25});
      InputInjector::MouseDown(0);
      InputInjector::Wheel({0, -1});
      break;
    case 7:
      // RightArrow is released only in the next frame, so for frame 7 both directions of the
      // horizontal axis are held.
      InputInjector::KeyDown(KeyCode::LeftArrow);
      break;
    case 8:
      InputInjector::KeyUp(KeyCode::RightArrow);
      break;
    case 10:
      InputInjector::TouchBegan(11, {300, 200});
      break;
    case 11:
      InputInjector::TouchMoved(11, {310, 190});
      InputInjector::TouchBegan(12, {50, 60});
      break;
    case 13:
      InputInjector::Text("abc \xE2\x9C\x93");
      break;
    case 14:
      InputInjector::KeyPress(KeyCode::Space);
      break;
    case 16:
      InputInjector::TouchEnded(11, {312, 188});
      break;
    case 18:
      InputInjector::KeyDown(KeyCode::W);
      break;
    case 20:
      // At this point LeftArrow, W, mouse button 0 and finger 12 are all still down, so the focus
      // loss has keys, a button and a touch to release.
      InputInjector::Focus(false);
      break;
    case 22:
      InputInjector::Focus(true);
      // The focus loss in frame 20 has already released this button, so this is a late release
      // that must stay without effect in the replay as well.
      InputInjector::MouseUp(0);
      break;
    case 25:
      // Finger 13 lands and is cancelled within one frame, so its landing and its cancel show in
      // successive frames. It lands 2 px from where finger 11 lifted, about 0.23 s later.
      InputInjector::TouchBegan(13, {312, 190});
      InputInjector::TouchCanceled(13);
      break;
    case 30:
      // RightArrow and mouse button 1 are never released, so the recording ends with input still
      // held.
      InputInjector::KeyDown(KeyCode::RightArrow);
      InputInjector::MouseDown(1);
      break;
    default:
      break;
  }
}

// Steps run from 0.01 s to 0.04 s in a cycle of seven: frame 1 takes 0.015 s, frame 6 takes 0.04 s
// and frame 7 takes 0.01 s. A replay that used a constant step, or shifted the steps by a frame,
// would not match.
float StepOf(int frame) { return 0.01f + 0.005f * static_cast<float>(frame % 7); }

class InputReplayTest : public test::EngineTest {};

TEST_F(InputReplayTest, ARecordedSessionPlaysBackFrameByFrameAfterAFileRoundTrip) {
  std::vector<Snapshot> live;
  InputRecorder recorder;
  // Recording starts before the first Inject(), so that frame 1 of the session is also the first
  // recorded frame.
  recorder.Start();
  for (int frame = 1; frame <= 40; ++frame) {
    // The order matters: the events are queued, Step applies them, and only then does the snapshot
    // show them. Element i of the list therefore belongs to frame i + 1.
    Inject(frame);
    Step(StepOf(frame));
    live.push_back(Take());
  }
  recorder.Stop();
  ASSERT_EQ(recorder.recording().frames.size(), 40u);
  const std::vector<std::uint8_t> bytes = recorder.recording().ToBytes();

  // The live session ends with RightArrow and a mouse button held. The replay must begin from the
  // same state as the recording did, so the engine is reset before the player is made.
  Reset();
  // The player gets the recording parsed back from bytes, so an event field lost in the file
  // format would show up as a differing frame.
  InputPlayer player(InputRecording::FromBytes(bytes));
  EXPECT_EQ(player.frameCount(), 40u);
  std::vector<Snapshot> replayed;
  int frame = 0;
  // Each call runs one recorded frame with its own time step. Once all 40 have played it returns
  // false, which ends the loop.
  while (player.Step()) {
    ++frame;
    // Live input while the replay plays is dropped: it would make the replay differ.
    InputInjector::KeyDown(KeyCode::Space);
    InputInjector::TouchBegan(99, {1, 1});
    replayed.push_back(Take());
  }
  // An assertion that stops the test, because the loop below indexes both lists up to live.size().
  ASSERT_EQ(replayed.size(), live.size());
  for (std::size_t i = 0; i < live.size(); ++i)
    EXPECT_TRUE(live[i] == replayed[i]) << "frame " << i + 1;
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.frame(), 40u);
  // The replay is over once its last frame has played: what is queued from then on counts.
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputReplayTest, OneRecorderAndOnePlayerAtATime) {
  InputRecorder first, second;
  first.Start();
  try {
    second.Start();
    ADD_FAILURE();
  } catch (const InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "another input recorder is recording");
  }
  InputRecording recording;
  // The second number of a frame is how many events belong to it. The events themselves lie in one
  // flat list and are dealt out to the frames in order.
  recording.frames = {{0.1f, 0}, {0.1f, 0}};
  // Any number of players may exist; it is Start() that claims the single place, so only b.Start()
  // throws.
  InputPlayer a(recording), b(recording);
  a.Start();
  try {
    b.Start();
    ADD_FAILURE();
  } catch (const InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "another input player is playing");
  }
  // A recording of a replay holds the replay's steps.
  EXPECT_TRUE(a.Step());
  EXPECT_TRUE(a.Step());
  // With no frame left, the call returns false and runs none, so the recorder below counts two
  // frames and not three. The recorder also has to have survived the refused Start() of the second
  // one.
  EXPECT_FALSE(a.Step());
  EXPECT_EQ(first.recording().frames.size(), 2u);
}

TEST_F(InputReplayTest, FilesWriteAndReadBack) {
  // The process id keeps test runs that go on at the same time from writing to each other's file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("alder-input-" + std::to_string(::getpid()) + ".replay");
  InputRecording recording;
  recording.frames = {{0.25f, 2}, {0.5f, 0}};
  InputEvent key;
  key.kind = InputEventKind::KeyDown;
  key.code = static_cast<int>(KeyCode::Q);
  InputEvent text;
  text.kind = InputEventKind::Text;
  // The length counts bytes, without a terminating zero.
  text.textLength = 2;
  std::memcpy(text.text, "hi", 2);
  recording.events = {key, text};
  recording.WriteFile(path.string());
  // A 20-byte header, 8 bytes per frame and 56 per event: 20 + 16 + 112 = 148.
  EXPECT_EQ(std::filesystem::file_size(path), 20u + 2 * 8 + 2 * 56);
  const InputRecording back = InputRecording::ReadFile(path.string());
  // Removed before the assertions, since a failing ASSERT leaves the test at once and the file
  // would stay behind. The missing file also serves the read error checked at the end.
  std::filesystem::remove(path);
  ASSERT_EQ(back.frames.size(), 2u);
  EXPECT_EQ(back.frames[1].unscaledDeltaTime, 0.5f);
  ASSERT_EQ(back.events.size(), 2u);
  EXPECT_EQ(back.events[0].code, static_cast<int>(KeyCode::Q));
  // Only two bytes were copied in, so this comparison also needs the byte after them to come back
  // as zero.
  EXPECT_STREQ(back.events[1].text, "hi");
  try {
    InputRecording::ReadFile(path.string());
    ADD_FAILURE();
  } catch (const IOException& e) {
    EXPECT_EQ(e.Message(), "input recording: cannot read " + path.string());
  }
}

// A valid file of two frames and two events (a key, then a text), changed by each case.
std::vector<std::uint8_t> ValidFile() {
  InputRecording recording;
  // Each frame owns one event. The bytes are laid out as the header at 0, the frames at 20 and 28,
  // and the events at 36 and 92, ending at 148; the damage cases rely on these offsets.
  recording.frames = {{0.016f, 1}, {0.016f, 1}};
  InputEvent key;
  key.kind = InputEventKind::KeyDown;
  key.code = static_cast<int>(KeyCode::A);
  InputEvent text;
  text.kind = InputEventKind::Text;
  text.textLength = 1;
  text.text[0] = 'x';
  recording.events = {key, text};
  return recording.ToBytes();
}

// Overwrites four bytes with the lowest byte first, so 2 becomes 02 00 00 00. The vector is not
// grown: at + 4 must lie within it.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutFloat(std::vector<std::uint8_t>& b, std::size_t at, float v) {
  std::uint32_t bits;
  // Copies the bit pattern unchanged, so that NaN and infinity reach the file as they are.
  std::memcpy(&bits, &v, 4);
  Put32(b, at, bits);
}

TEST_F(InputReplayTest, DamagedFilesAreRefusedWithTheirReason) {
  constexpr std::size_t kEvents = 20 + 2 * 8;  // first event record
  constexpr std::size_t kText = kEvents + 56;  // the text event
  // Each case breaks the valid file in one place. Within an event the kind is at byte 0, the text
  // length at 1, a reserved byte at 3, the code at 4 and the text from 24. The cases with too many
  // frames or events also no longer fit the file size, so their messages show that the limits are
  // checked before the size.
  const struct {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    // Without the "input recording: " prefix, which the comparison below adds.
    std::string message;
  } cases[] = {
      {"cut inside the header", [](auto& b) { b.resize(12); },
       "12 bytes is shorter than the 20-byte header"},
      {"another signature", [](auto& b) { b[0] = 'B'; },
       "not an input recording (no ALDRINPT signature)"},
      {"a later version", [](auto& b) { b[8] = 2; },
       "version 2 is not supported (this build reads version 1)"},
      {"reserved header bytes", [](auto& b) { b[11] = 1; }, "header bytes 10-11 must be 0"},
      {"too many frames", [](auto& b) { Put32(b, 12, (1u << 22) + 1); },
       "4194305 frames is more than the limit of 4194304"},
      {"too many events", [](auto& b) { Put32(b, 16, 0xFFFFFFFFu); },
       "4294967295 events is more than the limit of 4194304"},
      {"a byte too many", [](auto& b) { b.push_back(0); },
       "149 bytes, but 2 frames and 2 events take 148"},
      {"cut short", [](auto& b) { b.pop_back(); }, "147 bytes, but 2 frames and 2 events take 148"},
      {"a negative step", [](auto& b) { PutFloat(b, 28, -0.01f); },
       "frame 1 has a time step that is negative, longer than 60 s or not a number"},
      {"a step that is no number", [](auto& b) { PutFloat(b, 20, std::nanf("")); },
       "frame 0 has a time step that is negative, longer than 60 s or not a number"},
      {"a step of over a minute", [](auto& b) { PutFloat(b, 20, 61.0f); },
       "frame 0 has a time step that is negative, longer than 60 s or not a number"},
      {"frames listing more events", [](auto& b) { Put32(b, 24, 2); },
       "the frames hold 3 events, the header announces 2"},
      {"an unknown kind", [](auto& b) { b[kEvents] = 14; }, "event 0: unknown kind 14"},
      {"kind 0", [](auto& b) { b[kEvents] = 0; }, "event 0: unknown kind 0"},
      {"reserved event bytes", [](auto& b) { b[kEvents + 3] = 1; },
       "event 0: reserved bytes must be 0"},
      {"no such key", [](auto& b) { Put32(b, kEvents + 4, 999); },
       "event 0: key code 999 is not a key"},
      {"a mouse button as a key", [](auto& b) { Put32(b, kEvents + 4, 323); },
       "event 0: key code 323 is not a key"},
      {"no such mouse button",
       [](auto& b) {
         // What the code field may hold depends on the kind. The kind becomes MouseDown first, so
         // that 7 is judged as a button index and not as a key code.
         b[kEvents] = static_cast<std::uint8_t>(InputEventKind::MouseDown);
         Put32(b, kEvents + 4, 7);
       },
       "event 0: mouse button 7 is not 0 to 6"},
      {"an infinite position",
       [](auto& b) { PutFloat(b, kEvents + 20, std::numeric_limits<float>::infinity()); },
       "event 0: position is not finite"},
      {"text on a key", [](auto& b) { b[kEvents + 1] = 1; },
       "event 0: text length 1 is more than 0"},
      {"text too long", [](auto& b) { b[kText + 1] = 32; },
       "event 1: text length 32 is more than 31"},
      {"bytes past the text", [](auto& b) { b[kText + 24 + 5] = 'y'; },
       "event 1: bytes past the text must be 0"},
      {"text that is not UTF-8", [](auto& b) { b[kText + 24] = 0xC3; },
       "event 1: text is not UTF-8"},
  };
  // Shows that the undamaged file is accepted; otherwise a case could be refused for a fault it
  // did not introduce.
  EXPECT_NO_THROW(InputRecording::FromBytes(ValidFile()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that damage does not add up.
    std::vector<std::uint8_t> bytes = ValidFile();
    c.damage(bytes);
    try {
      InputRecording::FromBytes(bytes);
      ADD_FAILURE() << "accepted";
    } catch (const FormatException& e) {
      EXPECT_EQ(e.Message(), "input recording: " + c.message);
    }
  }
}

TEST_F(InputReplayTest, AHeaderAnnouncingTheLargestRecordingIsRefusedBeforeAllocatingForIt) {
  std::vector<std::uint8_t> bytes = ValidFile();
  // Both counts sit exactly on the limit, so the limit check lets them pass. The refusal has to
  // come from the size: 20 + 4194304 * (8 + 56) = 268435476 bytes announced against 148 present.
  Put32(bytes, 12, 1u << 22);
  Put32(bytes, 16, 1u << 22);
  // Cleared only now, so that building the file itself is not counted.
  test::g_largestAllocation = 0;
  EXPECT_THROW(InputRecording::FromBytes(bytes), FormatException);
  // Leaves room for small allocations such as the error message, but not for the announced frames
  // or events.
  EXPECT_LT(test::g_largestAllocation.load(), 1024u);
}

}  // namespace
}  // namespace alder
