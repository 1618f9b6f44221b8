#pragma once
// Per-frame input and time steps for replays: what InputRecorder captured, what InputPlayer
// plays, and the file form both use (docs/input.md: versioned, little-endian, fixed-size
// records). A file from outside is checked whole, its sizes against the limits and against its
// own length, before anything is allocated for it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/input/input_event.hpp"

namespace alder {

struct InputRecordingFrame {
  float unscaledDeltaTime = 0.0f;
  std::uint32_t eventCount = 0;  // this frame's events, next in InputRecording::events
};

struct InputRecording {
  static constexpr std::uint16_t kVersion = 1;
  static constexpr std::size_t kHeaderBytes = 20;
  static constexpr std::size_t kFrameBytes = 8;
  static constexpr std::size_t kEventBytes = 56;
  // About 19 hours at 60 frames a second, and as many events: a file stays under 256 MiB.
  static constexpr std::uint32_t kMaxFrames = 1u << 22;
  static constexpr std::uint32_t kMaxEvents = 1u << 22;
  static constexpr float kMaxFrameStep = 60.0f;

  std::vector<InputRecordingFrame> frames;
  std::vector<InputEvent> events;

  std::vector<std::uint8_t> ToBytes() const;
  // Throws FormatException ("input recording: ...") naming the first thing wrong.
  static InputRecording FromBytes(std::span<const std::uint8_t> bytes);
  // Throws IOException when the file cannot be written or read, FormatException as FromBytes
  // (a file longer than the largest recording is refused before it is read).
  void WriteFile(const std::string& path) const;
  static InputRecording ReadFile(const std::string& path);
};

}  // namespace alder
