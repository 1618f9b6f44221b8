#pragma once
// The loopback device's samples written to a wave file (32-bit float, interleaved) through
// libsndfile, so tests can measure what was heard.
#include <string>

namespace alder::audio_detail {

class WaveCapture {
 public:
  WaveCapture() = default;
  WaveCapture(const WaveCapture&) = delete;
  WaveCapture& operator=(const WaveCapture&) = delete;
  ~WaveCapture() { Close(); }

  // Replaces the file. False, with libsndfile's reason in `error`, when it cannot be written.
  bool Open(const std::string& path, int sampleRate, int channels, std::string& error);
  // Finishes the file (the header's sizes are written here).
  void Close();
  bool isOpen() const noexcept { return _file != nullptr; }
  void Write(const float* interleaved, long frames);

 private:
  void* _file = nullptr;  // SNDFILE
};

}  // namespace alder::audio_detail
