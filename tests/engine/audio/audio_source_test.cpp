// Sources played through the loopback device and measured with sox: silence, pause and resume,
// pitch, volume, looping, clip formats, panning, time writes, unscaled time.
#include <gtest/gtest.h>

#include "engine/core/loop/time.hpp"
#include "tests/engine/audio/sound_check.hpp"

namespace audiotest {
namespace {

using alder::AudioDevice;

// A 440 Hz tone at half scale: each channel of a centred mono source carries well above this.
constexpr double kHeard = 0.05;
// This is 100 dB below full scale. It is a bound and not zero, so tiny residue in the capture
// still counts as silence.
constexpr double kSilent = 1e-5;
// OpenAL Soft fades a gain or pan change in over one update (20 ms at its default 50 Hz):
// windows after a change start this much later.
constexpr double kSettle = 0.03;

class AudioSourceTest : public AudioCaptureTest {};

// The capture has run since SetUp, so a moment in it is the sum of the Advance calls before it:
// silence to 0.2 s, sound to 0.4, a pause to 0.6, then sound to 1.0.
TEST_F(AudioSourceTest, SilentUntilPlayAndWhilePausedAndPlayResumesWherePauseStopped) {
  alder::AudioSource* source = Source(Tone(2.0));
  Advance(0.2);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Advance(0.2);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  const int pausedAt = source->timeSamples();
  // 0.2 s at 48000 Hz is frame 9600, give or take one for rounding.
  EXPECT_NEAR(pausedAt, 0.2 * kRate, 1);
  Advance(0.2);
  EXPECT_EQ(source->timeSamples(), pausedAt);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->timeSamples(), pausedAt);
  Advance(0.2);
  // The clip has played for 0.4 s although 0.8 s have passed, since neither the wait before Play
  // nor the pause moves its position.
  EXPECT_NEAR(source->time(), 0.4, 1.0 / kRate);
  // No frame is rendered between these two calls, so they leave no gap and the last window can
  // span both stretches of sound.
  source->Pause();
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  Advance(0.2);
  EXPECT_NEAR(source->time(), 0.6, 1.0 / kRate);

  const fs::path heard = Heard();
  // Windows stop short of the switches, which fall on frame edges.
  EXPECT_LT(Stat(heard, 0.0, 0.19).rms, kSilent);
  EXPECT_GT(Stat(heard, 0.21, 0.18).rms, kHeard);
  EXPECT_LT(Stat(heard, 0.41, 0.18).rms, kSilent);
  // This window runs from 0.61 to 0.99 s, across the Pause and UnPause at 0.8 s.
  const WindowStat resumed = Stat(heard, 0.61, 0.38);
  EXPECT_GT(resumed.rms, kHeard);
  EXPECT_NEAR(resumed.frequency, 440, 10);
}

TEST_F(AudioSourceTest, EveryClipFormatPlaysItsWholeLengthAtItsPitch) {
  // Pitch changes length and frequency together: a 0.5 s clip lasts 0.5 / pitch, and its tone
  // sounds at 440 * pitch. At pitch 2 that is 0.25 s at 880 Hz.
  struct Case {
    const char* file;
    float pitch;
    double heardFor;   // seconds of a 0.5 s clip
    double frequency;  // of a 440 Hz tone
  };
  const Case cases[] = {
      {"tone.wav", 1.0f, 0.5, 440},  {"tone.ogg", 1.0f, 0.5, 440},  {"tone.flac", 1.0f, 0.5, 440},
      {"fast.wav", 2.0f, 0.25, 880}, {"slow.flac", 0.5f, 1.0, 220},
  };
  double at = 0;
  for (const Case& c : cases) {
    alder::AudioSource* source = Source(Tone(0.5, "sine 440", c.file));
    source->set_pitch(c.pitch);
    source->Play();
    // Long enough for the slowest case, which lasts 1.0 s, and 0.2 s of silence after it.
    Advance(1.2);
    EXPECT_FALSE(source->isPlaying()) << c.file;
    const fs::path heard = capture();
    // The capture must be finished before sox can measure it, so each case ends its own capture.
    AudioDevice::StopCapture();
    const WindowStat sound = Stat(heard, at + 0.01, c.heardFor - 0.02);
    EXPECT_GT(sound.rms, kHeard) << c.file;
    // Sox's frequency is a rough estimate, hence the 3 % margin. The cases lie an octave apart, so
    // it cannot hide a wrong pitch.
    EXPECT_NEAR(sound.frequency, c.frequency, c.frequency * 0.03) << c.file;
    EXPECT_LT(Stat(heard, at + c.heardFor + 0.01, 1.2 - c.heardFor - 0.02).rms, kSilent) << c.file;
    at += 1.2;
    // Capture again into a fresh file, and measure from its start.
    ASSERT_TRUE(AudioDevice::StartCapture(capture().string()));
    at = 0;
  }
}

TEST_F(AudioSourceTest, HalfVolumeIsSixDecibelsDownAndMuteSilences) {
  alder::AudioSource* source = Source(Tone(0.25));
  source->set_loop(true);
  source->Play();
  Advance(0.4);
  source->set_volume(0.5f);
  Advance(0.4);
  source->set_mute(true);
  Advance(0.4);
  // Mute only silences the output; the source goes on playing.
  EXPECT_TRUE(source->isPlaying());
  const fs::path heard = Heard();
  const double full = Stat(heard, 0.01, 0.38).rms;
  // 20 * log10(0.5) is -6.02 dB. The window starts at 0.43 s, after the fade.
  EXPECT_NEAR(Decibels(Stat(heard, 0.4 + kSettle, 0.35).rms / full), -6.02, 0.05);
  EXPECT_LT(Stat(heard, 0.8 + kSettle, 0.35).rms, kSilent);
}

// Both sources share one clip and are panned hard to opposite sides, so the left channel holds
// only the looping one and the right only the one that ends.
TEST_F(AudioSourceTest, ALoopingClipPlaysOnAndAnEndedOneStopsAndFreesItsVoice) {
  alder::AudioClip* clip = Tone(0.25);
  alder::AudioSource* looping = Source(clip, "Looping");
  looping->set_loop(true);
  looping->set_panStereo(-1);
  alder::AudioSource* once = Source(clip, "Once");
  once->set_panStereo(1);
  looping->Play();
  once->Play();
  Advance(1.0);
  EXPECT_TRUE(looping->isPlaying());
  // After 1.0 s the looping source has been through the 0.25 s clip four times, and its time wraps
  // instead of adding up.
  EXPECT_LT(looping->time(), 0.25f);
  EXPECT_FALSE(once->isPlaying());
  // A source that reaches its end goes back to time 0, as if stopped.
  EXPECT_EQ(once->time(), 0.0f);
  EXPECT_EQ(AudioDevice::playingVoiceCount(), 1);
  const fs::path heard = Heard();
  // Each of the four passes is measured alone, so a missing one cannot hide in an average.
  for (double at : {0.0, 0.25, 0.5, 0.75})
    EXPECT_GT(Stat(heard, at + 0.01, 0.23, 1).rms, kHeard) << at;
  EXPECT_GT(Stat(heard, 0.01, 0.23, 2).rms, kHeard);
  EXPECT_LT(Stat(heard, 0.26, 0.73, 2).rms, kSilent);
}

TEST_F(AudioSourceTest, PanStereoMovesAMonoClipFromLeftToRight) {
  alder::AudioSource* source = Source(Tone(0.25));
  source->set_loop(true);
  source->Play();
  const float pans[] = {-1.0f, 0.0f, 1.0f};
  for (float pan : pans) {
    // The first pan is set before any frame is rendered, so its window need not wait for a fade as
    // the later ones do.
    source->set_panStereo(pan);
    Advance(0.2);
  }
  const fs::path heard = Heard();
  const double leftOfLeft = Stat(heard, 0.01, 0.18, 1).rms;
  const double rightOfLeft = Stat(heard, 0.01, 0.18, 2).rms;
  const double leftOfCentre = Stat(heard, 0.2 + kSettle, 0.15, 1).rms;
  const double rightOfCentre = Stat(heard, 0.2 + kSettle, 0.15, 2).rms;
  const double leftOfRight = Stat(heard, 0.4 + kSettle, 0.15, 1).rms;
  const double rightOfRight = Stat(heard, 0.4 + kSettle, 0.15, 2).rms;
  EXPECT_GT(leftOfLeft, kHeard);
  // A hundredth of the amplitude is 40 dB down.
  EXPECT_LT(rightOfLeft, leftOfLeft * 0.01);
  EXPECT_NEAR(Decibels(rightOfCentre / leftOfCentre), 0.0, 0.05);
  // At the centre the sound is shared between both channels, so each is quieter than one
  // hard-panned channel.
  EXPECT_LT(leftOfCentre, leftOfLeft);
  EXPECT_LT(leftOfRight, rightOfRight * 0.01);
  EXPECT_NEAR(rightOfRight, leftOfLeft, leftOfLeft * 0.01);
}

TEST_F(AudioSourceTest, TimeWritesClampToTheClipAndAStoppedSourceStartsWhereTimeWasSet) {
  alder::AudioClip* clip = Tone(1.0);
  alder::AudioSource* source = Source(clip);
  const int last = clip->samples() - 1;
  struct Case {
    float seconds;
    int frame;
  };
  // The last frame of this 1 s clip is 47999. A time of 1.0 s would be frame 48000, one past the
  // end, so it clamps just as 10 s does.
  const Case cases[] = {{-1.0f, 0}, {0.5f, kRate / 2}, {10.0f, last}, {1.0f, last}};
  for (const Case& c : cases) {
    source->set_time(c.seconds);
    EXPECT_EQ(source->timeSamples(), c.frame) << c.seconds;
  }
  source->set_timeSamples(-5);
  EXPECT_EQ(source->timeSamples(), 0);
  source->set_timeSamples(1 << 30);
  EXPECT_EQ(source->timeSamples(), last);

  // Written while stopped: the next Play starts there, and plays what is left.
  source->set_time(0.75f);
  source->Play();
  EXPECT_NEAR(source->time(), 0.75f, 1e-4);
  source->set_time(50.0f);  // and while playing
  EXPECT_EQ(source->timeSamples(), last);
  // Moved back before a frame is rendered, so the jump to the last frame is never heard and 0.25 s
  // is left to play.
  source->set_time(0.75f);
  Advance(0.4);
  EXPECT_FALSE(source->isPlaying());
  const fs::path heard = Heard();
  EXPECT_GT(Stat(heard, 0.01, 0.23).rms, kHeard);
  EXPECT_LT(Stat(heard, 0.26, 0.13).rms, kSilent);

  // With no clip there is no length to clamp to: time stays 0 and Play starts nothing.
  alder::AudioSource* empty = Source(nullptr, "Empty");
  empty->set_time(0.5f);
  EXPECT_EQ(empty->time(), 0.0f);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
}

TEST_F(AudioSourceTest, StopReturnsToTheStartAndPlayOnAPlayingSourceRestarts) {
  alder::AudioSource* source = Source(Tone(1.0));
  source->Play();
  Advance(0.2);
  // Play resumes after a Pause but restarts a source that is already playing.
  source->Play();
  EXPECT_EQ(source->timeSamples(), 0);
  Advance(0.2);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
  // The voice is given back by Stop itself, with no frame needed in between.
  EXPECT_EQ(AudioDevice::playingVoiceCount(), 0);
  source->Play();
  EXPECT_EQ(source->timeSamples(), 0);
}

TEST_F(AudioSourceTest, SoundRunsOnUnscaledTime) {
  alder::AudioSource* source = Source(Tone(1.0));
  source->Play();
  // Scaled time now stands still, so the position can advance only if sound follows unscaled time.
  alder::Time::set_timeScale(0.0f);
  Advance(0.4);
  EXPECT_NEAR(source->time(), 0.4, 1.0 / kRate);
  EXPECT_EQ(AudioDevice::renderedFrames(), 0.4 * kRate);
  EXPECT_GT(Stat(Heard(), 0.01, 0.38).rms, kHeard);
}

TEST_F(AudioSourceTest, StepsRenderTheirLengthInFramesAndCarryTheFraction) {
  // 1/7 s is 6857.14... frames: the fraction is owed to later steps, never lost.
  Step(1.0f / 7.0f);
  EXPECT_EQ(AudioDevice::renderedFrames(), 6857);
  // Seven steps of 6857 frames make 47999; the carried fractions, 7 * 0.142857, add the missing
  // one.
  Frames(6, 1.0f / 7.0f);
  EXPECT_EQ(AudioDevice::renderedFrames(), kRate);
}

TEST_F(AudioSourceTest, PlayOneShotSoundsOverTheClipAtItsVolumeScale) {
  // The source has no clip yet, which does not keep PlayOneShot from sounding.
  alder::AudioSource* source = Source(nullptr);
  source->PlayOneShot(Tone(0.5, "sine 440", "a.wav"), 0.5f);
  Advance(0.2);
  source->set_clip(Tone(0.5, "sine 440", "b.wav"));
  source->Play();
  Advance(0.2);
  // The clip and the one-shot each hold a voice.
  EXPECT_EQ(AudioDevice::playingVoiceCount(), 2);
  source->Pause();
  Advance(0.2);
  source->UnPause();
  Advance(0.4);
  EXPECT_EQ(AudioDevice::playingVoiceCount(), 0);
  const fs::path heard = Heard();
  const double shot = Stat(heard, 0.01, 0.18).rms;
  // The one-shot plays at half scale, so its threshold is halved as well.
  EXPECT_GT(shot, kHeard / 2);
  EXPECT_LT(Stat(heard, 0.41, 0.18).rms, kSilent);
  // The one-shot paused with its source: 0.1 s of it is left at the resume, 0.3 s of the clip.
  EXPECT_GT(Stat(heard, 0.61, 0.08).rms, shot);
  EXPECT_GT(Stat(heard, 0.71, 0.18).rms, kHeard);
  EXPECT_LT(Stat(heard, 0.91, 0.08).rms, kSilent);
}

}  // namespace
}  // namespace audiotest
