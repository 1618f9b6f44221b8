#pragma once
// Plays timeline tracks on the engine's frames (scaled time), each bound to an object.
#include <memory>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/timeline/playable.hpp"

namespace alder {

class PlayableDirector : public ActorBehaviour {
 public:
  void AddTrack(std::shared_ptr<TrackAsset> track, Object* binding);
  Object* GetBinding(const TrackAsset& track) const;

  // Builds the graph on the first call, then plays from the current time.
  void Play();
  void Pause();
  // Pauses the playing clips and goes back to time 0.
  void Stop();
  // Jumps to `seconds` and processes that frame at once (also while paused).
  void Evaluate(double seconds);

  double time() const noexcept { return _time; }
  bool playing() const noexcept { return _playing; }
  bool graphBuilt() const noexcept { return _built; }

 protected:
  void Update() override;
  void OnDestroy() override { PauseClips(); }

 private:
  struct Binding {
    std::shared_ptr<TrackAsset> track;
    Ref<Object> object;
  };
  void BuildGraph();
  void ProcessAt(double seconds);
  void PauseClips();

  std::vector<Binding> _tracks;
  double _time = 0;
  bool _playing = false;
  bool _built = false;
};

}  // namespace alder
