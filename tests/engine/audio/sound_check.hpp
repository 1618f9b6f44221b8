#pragma once
// What the audio tests hear, measured by sox: tones made with `sox -n ... synth`, and the
// loopback device's capture (AudioDevice::StartCapture) cut into windows with `trim` and read
// back with `stat` (RMS amplitude, rough frequency). A small fixture opens the loopback device,
// captures into the test's own folder and puts sources on fresh scene objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/test_files.hpp"

namespace audiotest {

namespace fs = std::filesystem;

// The command's standard output and error.
inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char chunk[512];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
    ::pclose(pipe);
  }
  return out;
}

struct WindowStat {
  double rms = 0;
  double frequency = 0;  // sox's rough frequency (zero crossings)
};

// `stat` of `length` seconds from `start` of one channel (1 left, 2 right).
inline WindowStat Stat(const fs::path& wave, double start, double length, int channel = 1) {
  const std::string out =
      Shell("sox '" + wave.string() + "' -n remix " + std::to_string(channel) + " trim " +
            std::to_string(start) + " " + std::to_string(length) + " stat");
  WindowStat stat;
  auto read = [&](const char* label, double& into) {
    const std::size_t at = out.find(label);
    if (at == std::string::npos) {
      ADD_FAILURE() << "sox stat gave no '" << label << "': " << out;
      return;
    }
    into = std::stod(out.substr(out.find(':', at) + 1));
  };
  read("RMS     amplitude", stat.rms);
  read("Rough   frequency", stat.frequency);
  return stat;
}

inline double Decibels(double ratio) { return 20.0 * std::log10(ratio); }

class AudioCaptureTest : public alder::test::EngineTest {
 protected:
  static constexpr int kRate = 48000;
  // Frames of exactly 960 sample frames.
  static constexpr float kFrame = 0.02f;

  void SetUp() override {
    EngineTest::SetUp();
    _folder =
        fs::path(::testing::TempDir()) /
        ("audio_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(_folder);
    fs::create_directories(_folder);
    alder::AudioDevice::OpenLoopback(kRate);
    ASSERT_TRUE(alder::AudioDevice::StartCapture(capture().string()));
  }

  fs::path capture() const { return _folder / "heard.wav"; }
  fs::path file(const std::string& name) const { return _folder / name; }

  // A clip decoded from a file sox makes: `synth` arguments after the length, e.g. "sine 440".
  alder::AudioClip* Tone(double seconds, const std::string& synth = "sine 440",
                         const std::string& name = "tone.wav", int channels = 1) {
    const fs::path path = file(name);
    const std::string out =
        Shell("sox -n -r " + std::to_string(kRate) + " -c " + std::to_string(channels) + " '" +
              path.string() + "' synth " + std::to_string(seconds) + " " + synth + " vol 0.5");
    EXPECT_TRUE(fs::exists(path)) << out;
    _clips.push_back(alder::AudioClip::Decode(name, alder::test::ReadFileBytes(path)));
    return _clips.back().get();
  }

  alder::AudioSource* Source(alder::AudioClip* clip, const char* name = "Source") {
    auto* object = alder::SceneObject::Create(name);
    auto* source = object->AddComponent<alder::AudioSource>();
    source->set_playOnAwake(false);
    source->set_clip(clip);
    return source;
  }

  // Seconds of frames of kFrame each.
  static void Advance(double seconds) {
    Frames(static_cast<int>(std::lround(seconds / kFrame)), kFrame);
  }

  // Finishes the capture file so sox can read it.
  fs::path Heard() {
    alder::AudioDevice::StopCapture();
    return capture();
  }

  fs::path _folder;
  std::vector<std::unique_ptr<alder::AudioClip>> _clips;
};

}  // namespace audiotest
