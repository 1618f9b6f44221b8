// Sound bytes from bundles and callers: a clip is all of its sound or a FormatException, and
// what a header announces (channels, length) is bounded before anything is allocated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/audio_clip.hpp"
#include "engine/core/base/exceptions.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/test_files.hpp"

namespace assettest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// One second of a 440 Hz tone at 48 kHz, written by sox in the test's folder.
Bytes Tone(const std::string& file, int channels = 1) {
  const fs::path path = fs::path(::testing::TempDir()) / ("clip_" + file);
  const std::string command = "sox -n -r 48000 -c " + std::to_string(channels) + " '" +
                              path.string() + "' synth 1 sine 440 vol 0.5 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return alder::test::ReadFileBytes(path);
}

// A FLAC file's STREAMINFO with its 36-bit total sample count replaced.
Bytes AnnounceFrames(Bytes flac, std::uint64_t frames) {
  std::uint64_t packed = 0;
  for (int i = 18; i < 26; ++i) packed = packed << 8 | flac[i];
  packed = (packed & ~((std::uint64_t{1} << 36) - 1)) | frames;
  for (int i = 25; i >= 18; --i, packed >>= 8) flac[i] = static_cast<std::uint8_t>(packed);
  return flac;
}

std::string DecodeError(const Bytes& bytes, bool whole = false) {
  try {
    if (whole) {
      alder::AudioClip::DecodeWhole("clip", bytes);
    } else {
      alder::AudioClip::Decode("clip", bytes);
    }
  } catch (const alder::FormatException& e) {
    return e.what();
  }
  return "decoded";
}

TEST(AudioClipDecode, EveryFormatDecodesWhole) {
  for (const char* file : {"tone.wav", "tone.ogg", "tone.flac"}) {
    const auto clip = alder::AudioClip::Decode(file, Tone(file));
    EXPECT_EQ(clip->samples(), 48000) << file;
    EXPECT_EQ(clip->frequency(), 48000) << file;
  }
}

TEST(AudioClipDecode, ADecoderErrorPartWayIsAFailureNotTheSoundBeforeIt) {
  Bytes damaged = Tone("damaged.flac");
  for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 200; ++i) damaged[i] ^= 0x5A;
  Bytes cut = Tone("cut.flac");
  cut.resize(cut.size() / 2);
  for (const Bytes* bytes : {&damaged, &cut}) {
    EXPECT_EQ(DecodeError(*bytes), "audio: Error : flac decoder lost sync.");
    EXPECT_EQ(DecodeError(*bytes, true), "audio: Error : flac decoder lost sync.");
  }
}

TEST(AudioClipDecode, HeadersAreBoundedBeforeAnythingIsAllocated) {
  const Bytes flac = Tone("announce.flac");
  struct Case {
    Bytes bytes;
    std::string decode;
  };
  const Case cases[] = {
      // Four billion frames: 16 GB of samples, refused from the header.
      {AnnounceFrames(flac, 4'000'000'000), "audio: unsupported channel count, rate or length"},
      // Just under the cap: the buffer grows with what decodes, not with the announcement.
      {AnnounceFrames(flac, (std::uint64_t{1} << 26) - 1), "decoded"},
      {Tone("nine.wav", 9), "audio: unsupported channel count, rate or length"},
  };
  for (const Case& c : cases) {
    alder::test::g_largestAllocation = 0;
    EXPECT_EQ(DecodeError(c.bytes), c.decode);
    EXPECT_LT(alder::test::g_largestAllocation.load(), std::size_t{1} << 20);
  }
  EXPECT_EQ(alder::AudioClip::Decode("c", AnnounceFrames(flac, (1 << 26) - 1))->samples(), 48000);
  EXPECT_EQ(DecodeError(AnnounceFrames(flac, (1 << 26) - 1), true),
            "audio: cut short: 48000 of the 67108863 sample frames it announces decode");
  EXPECT_EQ(alder::AudioClip::Decode("eight", Tone("eight.wav", 8))->channels(), 8);
}

}  // namespace
}  // namespace assettest
