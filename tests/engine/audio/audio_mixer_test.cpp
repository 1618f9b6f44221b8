// Mixer assets: the JSON form and its refusals, groups found by path, and group volumes heard
// on the sources routed to them.
#include <gtest/gtest.h>

#include "engine/assets/text_asset.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/base/exceptions.hpp"
#include "tests/engine/audio/sound_check.hpp"

namespace audiotest {
namespace {

using alder::AudioMixer;

// With Master counted, this makes five groups. A group without "volume" plays at 1, so the
// products down the tree are Master 0.5, Music 0.25, Ambient 0.25, Voice 0.5 and SoundFx 0.125.
// The expected volumes and decibels below are worked out from these numbers.
constexpr const char* kMixer = R"({ "format": "alder-audio-mixer", "version": 1,
  "master": { "volume": 0.5, "groups": [
    { "name": "Music", "volume": 0.5, "groups": [ { "name": "Ambient" } ] },
    { "name": "Voice" },
    { "name": "SoundFx", "volume": 0.25 } ] } })";

// Turns groups into their paths, so one comparison checks both which groups were found and their
// order, and a failure prints readable names.
std::vector<std::string> Paths(const std::vector<alder::AudioMixerGroup*>& groups) {
  std::vector<std::string> paths;
  for (const auto* group : groups) paths.push_back(group->path());
  return paths;
}

TEST(AudioMixer, FindsGroupsByRunsOfWholeNamesMasterAndParentsFirst) {
  const auto mixer = AudioMixer::FromJson("Main", kMixer);
  ASSERT_EQ(mixer->groupCount(), 5);
  using Paths_ = std::vector<std::string>;
  struct Case {
    const char* subPath;
    Paths_ found;
  };
  // A search matches a run of whole names anywhere in a path, so "Music" also finds
  // "Master/Music/Ambient", whose path contains it, while "Mus" finds nothing. An empty search
  // matches every group, and a trailing slash matches none.
  const Case cases[] = {
      {"Master/Music", {"Master/Music", "Master/Music/Ambient"}},
      {"Music", {"Master/Music", "Master/Music/Ambient"}},
      {"Master",
       {"Master", "Master/Music", "Master/Music/Ambient", "Master/Voice", "Master/SoundFx"}},
      {"", {"Master", "Master/Music", "Master/Music/Ambient", "Master/Voice", "Master/SoundFx"}},
      {"Master/SoundFx", {"Master/SoundFx"}},
      {"Music/Ambient", {"Master/Music/Ambient"}},
      {"Mus", {}},
      {"Master/Voice/", {}},
      {"Sound", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Paths(mixer->FindMatchingGroups(c.subPath)), c.found) << c.subPath;
  const auto* ambient = mixer->FindMatchingGroups("Ambient").front();
  EXPECT_EQ(ambient->name(), "Ambient");
  EXPECT_EQ(ambient->audioMixer(), mixer.get());
  EXPECT_EQ(ambient->parent()->name(), "Music");
  // Master 0.5 times Music 0.5 times Ambient's default of 1 gives 0.25.
  EXPECT_FLOAT_EQ(ambient->effectiveVolume(), 0.25f);
  EXPECT_EQ(mixer->masterGroup()->parent(), nullptr);
}

TEST(AudioMixer, LoadsFromABundlesTextAsset) {
  const std::string text = kMixer;
  const alder::TextAsset asset("audio/Main.mixer.json", {text.begin(), text.end()});
  const auto mixer = AudioMixer::Load(asset);
  // The mixer takes the asset's whole name, folder and extension included.
  EXPECT_EQ(mixer->name(), "audio/Main.mixer.json");
  EXPECT_EQ(mixer->FindMatchingGroups("Voice").size(), 1u);
}

TEST(AudioMixer, RefusesDocumentsItCannotRead) {
  // Each round of the first loop opens one array and one group, and the second loop closes them in
  // turn. That puts 16 groups below the master, and the error names the sixteenth, so the master
  // itself counts as one of the 16 levels allowed.
  const std::string deep = [] {
    std::string json = R"({"format":"alder-audio-mixer","version":1,"master":{)";
    for (int i = 0; i < 16; ++i) json += R"("groups":[{"name":"g",)";
    json += R"("volume":1)";
    for (int i = 0; i < 16; ++i) json += "}]";
    return json + "}}";
  }();
  // The 256 groups and the master make 257, one over the limit. They all share the name "g", so
  // the count must be what is refused, not the repeated name.
  const std::string wide = [] {
    std::string json = R"({"format":"alder-audio-mixer","version":1,"master":{"groups":[)";
    for (int i = 0; i < 256; ++i) json += std::string(i ? "," : "") + R"({"name":"g"})";
    return json + "]}}";
  }();
  struct Case {
    std::string json;
    const char* error;
  };
  // Each document is sound up to the one thing its message names. Messages carry the mixer's name
  // and, for faults inside the tree, the path to the group at fault. A missing name and a name
  // with a slash share one message.
  const Case cases[] = {
      {"{", "audio mixer 'M': invalid JSON"},
      {R"({"format":"other","version":1})", "audio mixer 'M': not an alder-audio-mixer document"},
      {R"({"format":"alder-audio-mixer","version":2,"master":{}})",
       "audio mixer 'M': unsupported version 2 (this engine reads version 1)"},
      {R"({"format":"alder-audio-mixer","version":1})", "audio mixer 'M': \"master\" is missing"},
      {R"({"format":"alder-audio-mixer","version":1,"master":[]})",
       "audio mixer 'M': master must be an object"},
      {R"({"format":"alder-audio-mixer","version":1,"master":{"groups":[{"name":"a/b"}]}})",
       "audio mixer 'M': master.groups[0]: \"name\" must be a non-empty name without '/'"},
      {R"({"format":"alder-audio-mixer","version":1,"master":{"groups":[{}]}})",
       "audio mixer 'M': master.groups[0]: \"name\" must be a non-empty name without '/'"},
      {R"({"format":"alder-audio-mixer","version":1,"master":{"volume":-1}})",
       "audio mixer 'M': master: \"volume\" must be a number, 0 or more"},
      {R"({"format":"alder-audio-mixer","version":1,"master":{"groups":{}}})",
       "audio mixer 'M': master: \"groups\" must be an array"},
      {deep,
       "audio mixer 'M': master.groups[0].groups[0].groups[0].groups[0].groups[0].groups[0]."
       "groups[0].groups[0].groups[0].groups[0].groups[0].groups[0].groups[0].groups[0]."
       "groups[0].groups[0]: groups nest deeper than 16"},
      {wide, "audio mixer 'M': more than 256 groups"},
  };
  for (const Case& c : cases) {
    // A document that is read without an exception reaches ADD_FAILURE, which records the failure
    // and lets the remaining cases run. Only FormatException is caught, so another exception type
    // ends the test.
    try {
      AudioMixer::FromJson("M", c.json);
      ADD_FAILURE() << "read: " << c.json.substr(0, 80);
    } catch (const alder::FormatException& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

// gtest does not allow TEST and TEST_F in one suite, so the tests that need the loopback device
// get a fixture with its own name.
class AudioMixerPlayTest : public AudioCaptureTest {};

TEST_F(AudioMixerPlayTest, ARoutedSourceIsScaledByItsGroupAndEveryAncestor) {
  const auto mixer = AudioMixer::FromJson("Main", kMixer);
  // 0.25 s of 440 Hz is 110 whole cycles, so the loop joins without a jump that would disturb the
  // measured level.
  alder::AudioSource* source = Source(Tone(0.25));
  source->set_loop(true);
  source->Play();
  Advance(0.2);
  // The source is already playing, so this also checks that routing takes effect in mid-sound: 0.5
  // * 0.5 = 0.25, or -12.04 dB.
  source->set_outputAudioMixerGroup(mixer->FindMatchingGroups("Master/Music")[0]);
  Advance(0.2);
  // Changing the group, not the source, must be heard too: only the master's 0.5 is left, or -6.02
  // dB.
  mixer->FindMatchingGroups("Music")[0]->set_volume(1.0f);
  Advance(0.2);
  source->set_outputAudioMixerGroup(nullptr);
  Advance(0.2);
  const fs::path heard = Heard();
  // The first 0.2 s was played without a group and is the reference for the other three windows.
  const double free = Stat(heard, 0.01, 0.18).rms;
  const double expected[] = {-12.04, -6.02, 0.0};
  // The windows start at 0.23, 0.43 and 0.63 s. The extra 0.03 s skips the fade after each change,
  // and a length of 0.15 s ends before the next one.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(Decibels(Stat(heard, 0.2 * (i + 1) + 0.03, 0.15).rms / free), expected[i], 0.05)
        << i;
}

}  // namespace
}  // namespace audiotest
