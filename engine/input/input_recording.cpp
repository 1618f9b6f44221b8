/*
 * Converts a recording to and from bytes: a header, then fixed-size frame records, then fixed-size
 * event records, with all numbers stored low byte first. FromBytes checks the header, the counts
 * and the exact length before it allocates, then each frame and event, and throws FormatException
 * at the first mismatch. WriteFile and ReadFile wrap the two conversions and report disk failures
 * as IOException.
 */
#include "engine/input/input_recording.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/core/base/exceptions.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/utf8_chunks.hpp"

namespace alder {
namespace {

// Spelled as single characters so that there is no terminating zero and sizeof is the 8 bytes that
// are written and compared.
constexpr char kSignature[8] = {'A', 'L', 'D', 'R', 'I', 'N', 'P', 'T'};
// An event record holds the kind at byte 0, text length at 1, reserved zeros at 2-3, code at 4,
// finger at 8, x at 16, y at 20 and the text from 24. ToBytes and ReadEvent must agree on these
// offsets.
constexpr std::size_t kTextOffset = 24;

[[noreturn]] void Fail(const std::string& what) {
  throw FormatException("input recording: " + what);
}

// Shifting makes the bytes independent of the machine's byte order: 0x0102 is stored as 02 01.
void Put16(std::uint8_t* out, std::uint16_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put64(std::uint8_t* out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Stores the bit pattern, so the value comes back exactly, as a replay needs. memcpy avoids the
// undefined behaviour of reading a float through an integer pointer.
void PutFloat(std::uint8_t* out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Put32(out, bits);
}
std::uint16_t Get16(const std::uint8_t* in) {
  return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* in) {
  std::uint32_t v = 0;
  // Goes from the highest byte down, the reverse of Put32: 78 56 34 12 gives 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | in[i];
  return v;
}
std::uint64_t Get64(const std::uint8_t* in) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | in[i];
  return v;
}
float GetFloat(const std::uint8_t* in) {
  const std::uint32_t bits = Get32(in);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Worked out in 64 bits, because a 32-bit count times a record size could wrap and let a wrong
// length match.
std::uint64_t ExpectedSize(std::uint64_t frames, std::uint64_t events) {
  return InputRecording::kHeaderBytes + frames * InputRecording::kFrameBytes +
         events * InputRecording::kEventBytes;
}

[[noreturn]] void FailAt(std::size_t event, const std::string& what) {
  Fail("event " + std::to_string(event) + ": " + what);
}

InputEvent ReadEvent(const std::uint8_t* in, std::size_t index) {
  InputEvent event;
  const int kind = in[0];
  // Tested on the raw byte before the cast, so the switch below sees only named kinds.
  if (kind < 1 || kind > kLastInputEventKind) FailAt(index, "unknown kind " + std::to_string(kind));
  event.kind = static_cast<InputEventKind>(kind);
  event.textLength = in[1];
  if (Get16(in + 2) != 0) FailAt(index, "reserved bytes must be 0");
  event.code = static_cast<std::int32_t>(Get32(in + 4));
  event.finger = static_cast<std::int64_t>(Get64(in + 8));
  event.x = GetFloat(in + 16);
  event.y = GetFloat(in + 20);
  // Applies to every kind, even those that carry no position.
  if (!std::isfinite(event.x) || !std::isfinite(event.y)) FailAt(index, "position is not finite");
  switch (event.kind) {
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp:
      // Codes from Mouse0 up are refused even if valid: mouse buttons have their own event kinds,
      // with the button number as code.
      if (!IsValidKeyCode(event.code) || event.code >= static_cast<int>(KeyCode::Mouse0))
        FailAt(index, "key code " + std::to_string(event.code) + " is not a key");
      break;
    case InputEventKind::MouseDown:
    case InputEventKind::MouseUp:
      if (event.code < 0 || event.code >= kMouseButtonCount)
        FailAt(index, "mouse button " + std::to_string(event.code) + " is not 0 to 6");
      break;
    default:
      break;
  }
  const bool text = event.kind == InputEventKind::Text;
  // The limit is 0 for kinds without text. This must come before the string_view below, which a
  // length of 200 would send past the 32-byte array.
  if (event.textLength > (text ? kInputEventTextBytes : 0))
    FailAt(index, "text length " + std::to_string(event.textLength) + " is more than " +
                      std::to_string(text ? kInputEventTextBytes : 0));
  std::memcpy(event.text, in + kTextOffset, kInputEventTextBytes + 1);
  // For "ab", bytes 2 to 31 must be 0. The last byte is always included, so the text stays
  // terminated.
  for (std::size_t i = event.textLength; i <= kInputEventTextBytes; ++i)
    if (event.text[i] != '\0') FailAt(index, "bytes past the text must be 0");
  if (!detail::IsUtf8(std::string_view(event.text, event.textLength)))
    FailAt(index, "text is not UTF-8");
  return event;
}

}  // namespace

std::vector<std::uint8_t> InputRecording::ToBytes() const {
  // TakeFrame hands out events by these counts, so they must add up: frames listing 3, 0 and 2
  // need exactly 5 events.
  std::uint64_t listed = 0;
  for (const auto& frame : frames) listed += frame.eventCount;
  if (frames.size() > kMaxFrames || events.size() > kMaxEvents || listed != events.size())
    throw InvalidOperationException("input recording: too long, or its frames and events disagree");
  // Zero-filled, so the reserved bytes and the padding after a text already hold the zeros that
  // FromBytes demands.
  std::vector<std::uint8_t> out(ExpectedSize(frames.size(), events.size()), 0);
  std::memcpy(out.data(), kSignature, sizeof kSignature);
  Put16(out.data() + 8, kVersion);
  Put32(out.data() + 12, static_cast<std::uint32_t>(frames.size()));
  Put32(out.data() + 16, static_cast<std::uint32_t>(events.size()));
  std::uint8_t* at = out.data() + kHeaderBytes;
  for (const auto& frame : frames) {
    PutFloat(at, frame.unscaledDeltaTime);
    Put32(at + 4, frame.eventCount);
    at += kFrameBytes;
  }
  for (const auto& event : events) {
    at[0] = static_cast<std::uint8_t>(event.kind);
    at[1] = event.textLength;
    Put32(at + 4, static_cast<std::uint32_t>(event.code));
    Put64(at + 8, static_cast<std::uint64_t>(event.finger));
    PutFloat(at + 16, event.x);
    PutFloat(at + 20, event.y);
    // The limit keeps the copy inside the event's array and leaves the record's last text byte 0.
    std::memcpy(at + kTextOffset, event.text,
                std::min<std::size_t>(event.textLength, kInputEventTextBytes));
    at += kEventBytes;
  }
  return out;
}

// The checks build on each other: the length before the header is read, the version before the
// fields that follow it, and the counts before the size worked out from them.
InputRecording InputRecording::FromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes)
    Fail(std::to_string(bytes.size()) + " bytes is shorter than the " +
         std::to_string(kHeaderBytes) + "-byte header");
  const std::uint8_t* in = bytes.data();
  if (std::memcmp(in, kSignature, sizeof kSignature) != 0)
    Fail("not an input recording (no ALDRINPT signature)");
  const std::uint16_t version = Get16(in + 8);
  if (version != kVersion)
    Fail("version " + std::to_string(version) + " is not supported (this build reads version " +
         std::to_string(kVersion) + ")");
  if (Get16(in + 10) != 0) Fail("header bytes 10-11 must be 0");
  const std::uint32_t frameCount = Get32(in + 12);
  const std::uint32_t eventCount = Get32(in + 16);
  if (frameCount > kMaxFrames)
    Fail(std::to_string(frameCount) + " frames is more than the limit of " +
         std::to_string(kMaxFrames));
  if (eventCount > kMaxEvents)
    Fail(std::to_string(eventCount) + " events is more than the limit of " +
         std::to_string(kMaxEvents));
  const std::uint64_t expected = ExpectedSize(frameCount, eventCount);
  // An exact match refuses both truncated data and trailing bytes, and keeps the loops below
  // within the input.
  if (bytes.size() != expected)
    Fail(std::to_string(bytes.size()) + " bytes, but " + std::to_string(frameCount) +
         " frames and " + std::to_string(eventCount) + " events take " + std::to_string(expected));
  // The counts are now bounded by the input's own length: allocating them is safe.
  InputRecording recording;
  recording.frames.resize(frameCount);
  const std::uint8_t* at = in + kHeaderBytes;
  std::uint64_t listed = 0;
  for (std::uint32_t i = 0; i < frameCount; ++i, at += kFrameBytes) {
    InputRecordingFrame& frame = recording.frames[i];
    frame.unscaledDeltaTime = GetFloat(at);
    frame.eventCount = Get32(at + 4);
    // Written as a negated range so that NaN fails too; testing for below 0 or above the limit
    // would let it through.
    if (!(frame.unscaledDeltaTime >= 0.0f && frame.unscaledDeltaTime <= kMaxFrameStep))
      Fail("frame " + std::to_string(i) +
           " has a time step that is negative, longer than 60 s or not a number");
    listed += frame.eventCount;
  }
  if (listed != eventCount)
    Fail("the frames hold " + std::to_string(listed) + " events, the header announces " +
         std::to_string(eventCount));
  recording.events.reserve(eventCount);
  // Here at has moved past the last frame record, to where the events begin.
  for (std::uint32_t i = 0; i < eventCount; ++i, at += kEventBytes)
    recording.events.push_back(ReadEvent(at, i));
  return recording;
}

void InputRecording::WriteFile(const std::string& path) const {
  // Done before the file is opened, since opening truncates it: a recording that ToBytes refuses
  // leaves an existing file untouched.
  const auto bytes = ToBytes();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is buffered, so the single test after it catches a failed open, write or
  // flush.
  out.close();
  if (!out) throw IOException("input recording: cannot write " + path);
}

InputRecording InputRecording::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IOException("input recording: cannot read " + path);
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw IOException("input recording: cannot read " + path);
  const std::uint64_t largest = ExpectedSize(kMaxFrames, kMaxEvents);
  // Compared before the buffer is allocated, so an oversized file costs no memory.
  if (size > largest)
    Fail(path + " is " + std::to_string(size) + " bytes, more than the largest recording (" +
         std::to_string(largest) + ")");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Fewer bytes than the size just taken means a failed read or a file that shrank; the rest of
  // the buffer would be zeros.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
    throw IOException("input recording: cannot read " + path);
  return FromBytes(bytes);
}

}  // namespace alder
