#pragma once
// A stand-in for the engine's timeline: enough of it for the framework's timeline tracks.
// A PlayableDirector plays tracks; a track is bound to one object and holds clips, each a time
// range [start, end) with an asset and the behaviour its asset made when the graph was built.
//
//   auto track = std::make_shared<MyTrack>();
//   track->AddClip(0, 2, std::make_shared<MyClipAsset>());
//   director->AddTrack(track, boundObject);
//   director->Play();                        // the graph is built here; frames advance it
//
// While a clip's range holds the director's time its behaviour gets OnBehaviourPlay once, then
// ProcessFrame every frame with the track's bound object; leaving the range, pausing or
// stopping gives OnBehaviourPause. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"

namespace alder {

class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  // The graph was built (the clip's playable made).
  virtual void OnPlayableCreate() {}
  virtual void OnBehaviourPlay() {}
  // Every frame while the clip plays; `playerData` is the track's bound object (may be null).
  virtual void ProcessFrame(Object* /*playerData*/) {}
  virtual void OnBehaviourPause() {}
};

// A clip's asset: makes the clip's behaviour when the graph is built.
class PlayableAsset {
 public:
  virtual ~PlayableAsset() = default;
  virtual std::unique_ptr<PlayableBehaviour> CreatePlayable() = 0;
};

struct TimelineClip {
  double start = 0;
  double end = 0;
  std::shared_ptr<PlayableAsset> asset;
  std::string displayName;
  std::unique_ptr<PlayableBehaviour> behaviour;  // made when the graph is built
  bool playing = false;
  PlayableBehaviour* Behaviour() const noexcept { return behaviour.get(); }
};

class TrackAsset {
 public:
  virtual ~TrackAsset() = default;
  TimelineClip& AddClip(double start, double end, std::shared_ptr<PlayableAsset> asset);
  std::vector<TimelineClip>& GetClips() noexcept { return _clips; }
  const std::vector<TimelineClip>& GetClips() const noexcept { return _clips; }

  // Called once when the graph is built, after the clips' behaviours: a track may name its
  // clips or prepare its mix here. The base does nothing.
  virtual void CreateTrackMixer() {}

 private:
  std::vector<TimelineClip> _clips;
};

}  // namespace alder
