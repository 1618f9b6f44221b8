#pragma once
// The sound device's copy of a clip's samples: one OpenAL buffer, made at the clip's first play
// and shared by the clip and every voice playing it (engine/assets/audio_clip.hpp). It belongs
// to the device that made it; once that device has closed, the name is dead and never freed.
#include <cstdint>

namespace alder {

struct AudioClipBuffer {
  AudioClipBuffer() = default;
  AudioClipBuffer(const AudioClipBuffer&) = delete;
  AudioClipBuffer& operator=(const AudioClipBuffer&) = delete;
  // Frees the OpenAL buffer while the device that made it is still open.
  ~AudioClipBuffer();

  unsigned name = 0;         // the OpenAL buffer
  std::uint64_t device = 0;  // AudioDevice generation that made it
  int channels = 0;
  int frequency = 0;
  int frames = 0;
};

}  // namespace alder
