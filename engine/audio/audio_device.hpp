#pragma once
// The one sound device of the process, and the frame's audio work. Tests and the headless
// program use OpenAL Soft's loopback device, rendered by every Engine::Step into nothing or
// into a wave file: unscaledDeltaTime x sampleRate frames, the fraction carried to the next
// step, so the clock alone decides what is heard and a paused time scale silences nothing. The
// program opens the sound card instead (OpenOutput), which renders on its own clock.
//
// Each frame, in the EndOfFrame phase, sources that ended give back their voice and every
// playing one gets its gain and pan from its own and the listener's positions; then the
// loopback device renders. The device opens the loopback device into nothing at the first
// play when none is open. Main thread only.
#include <cstdint>
#include <string>

namespace alder {

class AudioDevice {
 public:
  static constexpr int kDefaultSampleRate = 48000;
  // Sounds that can play at once (sources and their one-shots); one more is refused.
  static constexpr int kVoiceCount = 128;
  // Frames rendered per call to OpenAL: a long step renders in several.
  static constexpr int kRenderChunkFrames = 4096;

  // Closes the open device (its sources stop) and opens the stereo loopback device.
  static void OpenLoopback(int sampleRate = kDefaultSampleRate);
  // Closes the open device and opens the default sound card. When none opens, logs one warning
  // and opens the loopback device into nothing instead; returns whether the card opened.
  static bool OpenOutput();
  // Stops every source and closes the device (and the capture).
  static void Close();

  static bool isOpen();
  static bool isLoopback();
  static int sampleRate();
  // Frames the loopback device has rendered since it opened.
  static std::int64_t renderedFrames();
  // Voices in use.
  static int playingVoiceCount();

  // Loopback only: writes every frame rendered from now on to a stereo 32-bit float wave file,
  // until StopCapture or Close. Opens the loopback device if none is open. False, with a logged
  // error, when the device plays to a sound card or the file cannot be written.
  static bool StartCapture(const std::string& path);
  static void StopCapture();
  static bool isCapturing();
};

}  // namespace alder
