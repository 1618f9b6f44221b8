// Input recordings (InputRecording::FromBytes): a replay file handed to the player. What reads
// is played frame by frame, and must write back to the very same bytes (the form has one
// spelling of each recording).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_recorder.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  alder::InputRecording recording;
  try {
    recording = alder::InputRecording::FromBytes(alder::fuzz::Bytes(data, size));
  } catch (const alder::Exception&) {
    return 0;
  }
  if (recording.ToBytes() != std::vector<std::uint8_t>(data, data + size))
    alder::fuzz::Fail("a recording read back does not write the same bytes");
  alder::fuzz::ResetEngine();
  alder::InputPlayer player(std::move(recording));
  while (player.Step()) {
    (void)alder::Input::GetAxis("Horizontal");
    (void)alder::Input::anyKeyDown();
    for (const alder::Touch& touch : alder::Input::touches()) (void)touch.position;
    (void)alder::Input::inputString();
  }
  alder::fuzz::ResetEngine();
  return 0;
}
