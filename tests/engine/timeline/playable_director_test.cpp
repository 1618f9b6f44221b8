// The timeline stand-in on the engine's frames: graph building, clip ranges [start, end),
// play, per-frame processing with the bound object, pause.
#include "engine/timeline/playable_director.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/scene_object.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

// Shared by the recorders and the track, so that one list shows the order of calls across objects.
// It outlives each test, which is why SetUp clears it.
std::vector<std::string> journal;

class Recorder : public PlayableBehaviour {
 public:
  explicit Recorder(std::string name) : _name(std::move(name)) {}
  void OnPlayableCreate() override { journal.push_back(_name + " create"); }
  void OnBehaviourPlay() override { journal.push_back(_name + " play"); }
  void ProcessFrame(Object* data) override {
    // A track bound to no object passes null here, recorded as "none".
    journal.push_back(_name + " frame " + (data ? data->name() : "none"));
  }
  void OnBehaviourPause() override { journal.push_back(_name + " pause"); }

 private:
  std::string _name;
};

// Holds only the name; each CreatePlayable makes a fresh Recorder and hands its ownership to the
// caller.
class RecorderAsset : public PlayableAsset {
 public:
  explicit RecorderAsset(std::string name) : _name(std::move(name)) {}
  std::unique_ptr<PlayableBehaviour> CreatePlayable() override {
    return std::make_unique<Recorder>(_name);
  }

 private:
  std::string _name;
};

class NamingTrack : public TrackAsset {
 public:
  void CreateTrackMixer() override {
    journal.push_back("mixer");
    // Taken by reference, so the new name lands in the track's own clip, where the test reads it
    // back.
    for (TimelineClip& clip : GetClips()) clip.displayName = "named";
  }
};

class PlayableDirectorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    // GoogleTest calls only the most derived SetUp, so the base has to be called by hand.
    EngineTest::SetUp();
    journal.clear();
  }
};

TEST_F(PlayableDirectorTest, ClipsPlayInTheirRangesWithTheBoundObject) {
  auto track = std::make_shared<NamingTrack>();
  // The two clips meet at 0.05. As a range excludes its end, that instant belongs to B alone.
  track->AddClip(0, 0.05, std::make_shared<RecorderAsset>("A"));
  track->AddClip(0.05, 0.1, std::make_shared<RecorderAsset>("B"));
  auto* bound = SceneObject::Create("target");
  auto* director = SceneObject::Create("director")->AddComponent<PlayableDirector>();
  director->AddTrack(track, bound);
  EXPECT_EQ(director->GetBinding(*track), bound);

  director->Play();
  // Play does its work at once, before any Step: it creates the behaviours of both clips, then the
  // mixer, then plays and processes the clip at time 0.
  EXPECT_EQ(journal, (std::vector<std::string>{"A create", "B create", "mixer", "A play",
                                               "A frame target"}));
  EXPECT_EQ(track->GetClips()[1].displayName, "named");
  journal.clear();
  Step(0.03f);  // the director starts this frame: its first Update
  Step(0.03f);  // t = 0.06: A is over, B begins
  // At the crossover the clip that ends is paused before the next one plays, and A gets no frame
  // at 0.06.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"A frame target", "A pause", "B play", "B frame target"}));
  journal.clear();
  director->Pause();
  // A paused director adds neither frames nor time, so the clock stays at 2 x 0.03 = 0.06.
  Step(0.03f);
  EXPECT_EQ(journal, (std::vector<std::string>{"B pause"}));
  EXPECT_NEAR(director->time(), 0.06, 1e-6);
}

TEST_F(PlayableDirectorTest, EvaluateProcessesOneFrameWithoutPlaying) {
  auto track = std::make_shared<TrackAsset>();
  track->AddClip(1, 2, std::make_shared<RecorderAsset>("A"));
  auto* director = SceneObject::Create("director")->AddComponent<PlayableDirector>();
  director->AddTrack(track, nullptr);
  // Evaluate builds the graph itself when Play was never called; 1.5 lies within [1, 2).
  director->Evaluate(1.5);
  EXPECT_EQ(journal, (std::vector<std::string>{"A create", "A play", "A frame none"}));
  journal.clear();
  director->Evaluate(2.0);  // the end is outside the range
  EXPECT_EQ(journal, (std::vector<std::string>{"A pause"}));
  EXPECT_FALSE(director->playing());
}

}  // namespace
}  // namespace alder
