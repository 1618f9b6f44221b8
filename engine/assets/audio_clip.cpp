#include "engine/assets/audio_clip.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

namespace {

// libsndfile reads through these callbacks straight from the asset's bytes.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  sf_count_t at = 0;
};

sf_count_t Length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->at : size;
  const sf_count_t to = base + offset;
  if (to < 0 || to > size) return -1;
  f->at = to;
  return f->at;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t n =
      std::clamp<sf_count_t>(count, 0, static_cast<sf_count_t>(f->bytes.size()) - f->at);
  if (n > 0) std::memcpy(out, f->bytes.data() + f->at, static_cast<std::size_t>(n));
  f->at += n;
  return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->at; }

// Largest clip we decode: 2^26 samples (256 MiB of floats, over eleven minutes of 48 kHz
// stereo) is far past any game sound. A header announces its length and channels before a
// single sample decodes, so both are checked against these before anything is allocated.
constexpr sf_count_t kMaxSamples = sf_count_t{1} << 26;
constexpr int kMaxChannels = 8;
// Samples are read in steps of this many frames: the buffer grows with what really decodes,
// never with what a header announces.
constexpr sf_count_t kReadFrames = 65536;

struct DecodedSound {
  SF_INFO info{};
  std::vector<float> data;
  sf_count_t frames = 0;  // decoded
};

// `whole`: a file that gives no length is refused as cut short. libsndfile takes the length of
// an Ogg stream from its last page, so a stream cut after its headers has none.
DecodedSound DecodeSound(std::span<const std::uint8_t> file, bool whole) {
  MemoryFile memory{file};
  SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
  DecodedSound out;
  SF_INFO& info = out.info;
  SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!sound) throw FormatException(std::string("audio: ") + sf_strerror(nullptr));
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(sound, &sf_close);
  if (whole && info.frames == SF_COUNT_MAX)
    throw FormatException("audio: cut short: the file gives no length");
  if (info.channels <= 0 || info.channels > kMaxChannels || info.samplerate <= 0 ||
      info.frames < 0 || info.frames > kMaxSamples / info.channels)
    throw FormatException("audio: unsupported channel count, rate or length");
  const auto channels = static_cast<std::size_t>(info.channels);
  while (out.frames < info.frames) {
    const sf_count_t step = std::min(kReadFrames, info.frames - out.frames);
    out.data.resize(static_cast<std::size_t>(out.frames + step) * channels);
    const sf_count_t got = sf_readf_float(
        sound, out.data.data() + static_cast<std::size_t>(out.frames) * channels, step);
    out.frames += std::max<sf_count_t>(got, 0);
    if (got < step) break;
  }
  // The decoder stops at a damaged or missing frame with an error; what came before it is not a
  // sound anyone asked for.
  if (sf_error(sound) != SF_ERR_NO_ERROR)
    throw FormatException(std::string("audio: ") + sf_strerror(sound));
  out.data.resize(static_cast<std::size_t>(out.frames) * channels);
  out.data.shrink_to_fit();
  return out;
}

std::uint32_t LittleEndian32(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::unique_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const std::uint8_t> file) {
  DecodedSound sound = DecodeSound(file, false);
  return std::make_unique<AudioClip>(std::move(name), sound.info.channels, sound.info.samplerate,
                                     std::move(sound.data));
}

std::unique_ptr<AudioClip> AudioClip::DecodeWhole(std::string name,
                                                  std::span<const std::uint8_t> file) {
  const bool riff = file.size() >= 12 && std::memcmp(file.data(), "RIFF", 4) == 0 &&
                    std::memcmp(file.data() + 8, "WAVE", 4) == 0;
  if (riff) {
    const std::uint64_t announced = std::uint64_t{LittleEndian32(file.subspan(4, 4))} + 8;
    if (announced > file.size()) {
      throw FormatException("audio: cut short: the RIFF header announces " +
                            std::to_string(announced) + " bytes, the file has " +
                            std::to_string(file.size()));
    }
  }
  DecodedSound sound = DecodeSound(file, true);
  if (sound.frames < sound.info.frames) {
    throw FormatException("audio: cut short: " + std::to_string(sound.frames) + " of the " +
                          std::to_string(sound.info.frames) + " sample frames it announces decode");
  }
  return std::make_unique<AudioClip>(std::move(name), sound.info.channels, sound.info.samplerate,
                                     std::move(sound.data));
}

AudioClip::~AudioClip() = default;

}  // namespace alder

ALDER_TYPE(alder::AudioClip, alder::Object, "Alder.AudioClip");
