/*
 * Writes float frames to one wave file at a time; a null _file means none is open, and Write and
 * Close then do nothing.
 */
#include "engine/audio/wave_capture.hpp"

#include <sndfile.h>

namespace alder::audio_detail {

bool WaveCapture::Open(const std::string& path, int sampleRate, int channels, std::string& error) {
  // The earlier file is finished even if the new one then fails to open.
  Close();
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    error = sf_strerror(nullptr);
    return false;
  }
  _file = file;
  return true;
}

void WaveCapture::Close() {
  if (_file) sf_close(static_cast<SNDFILE*>(_file));
  _file = nullptr;
}

void WaveCapture::Write(const float* interleaved, long frames) {
  if (_file) sf_writef_float(static_cast<SNDFILE*>(_file), interleaved, frames);
}

}  // namespace alder::audio_detail
