#pragma once
// A decoded sound (WAV, OGG, FLAC through libsndfile): interleaved float samples.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object/object.hpp"

namespace alder {

// The sound device's copy of a clip's samples (defined by engine/audio).
struct AudioClipBuffer;

class AudioClip : public Object {
 public:
  AudioClip() = default;
  // Out of line: it anchors the class (and its registration) in the library.
  ~AudioClip() override;
  AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
      : Object(std::move(name)),
        _channels(channels),
        _frequency(frequency),
        _data(std::move(data)) {}

  // Decodes a sound file from memory. Throws alder::FormatException with libsndfile's reason,
  // also when the decoder fails part-way (a damaged or cut FLAC frame): a clip is all of its
  // sound or nothing. More than 8 channels, or more than 2^26 samples in all, are refused from
  // the header, before anything is allocated.
  static std::unique_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> file);
  // As Decode, and also refuses a file cut short: a RIFF file holding fewer bytes than its header
  // announces (libsndfile then announces only what is there), a file that gives no length (an
  // Ogg stream without its last page), or one decoding to fewer sample frames than it announces.
  // Playback takes such a WAV up to the cut; a build refuses it.
  static std::unique_ptr<AudioClip> DecodeWhole(std::string name,
                                                std::span<const std::uint8_t> file);

  int channels() const noexcept { return _channels; }
  int frequency() const noexcept { return _frequency; }
  // Sample frames (one sample per channel each).
  int samples() const noexcept {
    return _channels > 0 ? static_cast<int>(_data.size() / _channels) : 0;
  }
  // Seconds.
  float length() const noexcept {
    return _frequency > 0 ? static_cast<float>(samples()) / _frequency : 0.0f;
  }
  // Interleaved samples in -1..1, frames * channels values.
  const std::vector<float>& data() const noexcept { return _data; }

  // Playback state, kept by the audio area: the device buffer made at the clip's first play.
  // Every voice playing the clip holds it too, so it outlives the clip while one still plays.
  const std::shared_ptr<AudioClipBuffer>& playbackBuffer() const noexcept { return _buffer; }
  void set_playbackBuffer(std::shared_ptr<AudioClipBuffer> buffer) noexcept {
    _buffer = std::move(buffer);
  }

 private:
  int _channels = 0;
  int _frequency = 0;
  std::vector<float> _data;
  std::shared_ptr<AudioClipBuffer> _buffer;
};

}  // namespace alder
