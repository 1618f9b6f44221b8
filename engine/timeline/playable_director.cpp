#include "engine/timeline/playable_director.hpp"

#include <cstddef>
#include <utility>

#include "engine/core/loop/time.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

void PlayableDirector::AddTrack(std::shared_ptr<TrackAsset> track, Object* binding) {
  _tracks.push_back({std::move(track), binding});
  _built = false;
}

Object* PlayableDirector::GetBinding(const TrackAsset& track) const {
  for (const Binding& b : _tracks)
    if (b.track.get() == &track) return b.object.get();
  return nullptr;
}

void PlayableDirector::BuildGraph() {
  for (Binding& b : _tracks) {
    for (TimelineClip& clip : b.track->GetClips()) {
      clip.behaviour = clip.asset ? clip.asset->CreatePlayable() : nullptr;
      clip.playing = false;
      if (clip.behaviour) clip.behaviour->OnPlayableCreate();
    }
    b.track->CreateTrackMixer();
  }
  _built = true;
}

void PlayableDirector::Play() {
  if (!_built) BuildGraph();
  _playing = true;
  ProcessAt(_time);
}

void PlayableDirector::Pause() {
  _playing = false;
  PauseClips();
}

void PlayableDirector::Stop() {
  Pause();
  _time = 0;
}

void PlayableDirector::Evaluate(double seconds) {
  if (!_built) BuildGraph();
  _time = seconds;
  ProcessAt(seconds);
}

void PlayableDirector::Update() {
  if (!_playing) return;
  _time += Time::deltaTime();
  ProcessAt(_time);
}

void PlayableDirector::ProcessAt(double seconds) {
  // A behaviour may pause or stop the director, destroy it or add a track. The walk covers the
  // tracks there were when it began, each held by its own copy of the binding (no allocation),
  // so a track list that grows meanwhile cannot leave it reading a moved element.
  const Ref<PlayableDirector> self(this);
  const std::size_t count = _tracks.size();
  for (std::size_t i = 0; i < count && i < _tracks.size(); ++i) {
    const Binding b = _tracks[i];
    for (TimelineClip& clip : b.track->GetClips()) {
      if (!self) return;
      PlayableBehaviour* behaviour = clip.Behaviour();
      if (!behaviour) continue;
      const bool inside = seconds >= clip.start && seconds < clip.end;
      if (inside) {
        if (!clip.playing) {
          clip.playing = true;
          behaviour->OnBehaviourPlay();
        }
        if (clip.playing) behaviour->ProcessFrame(b.object.get());
      } else if (clip.playing) {
        clip.playing = false;
        behaviour->OnBehaviourPause();
      }
    }
  }
}

void PlayableDirector::PauseClips() {
  for (const Binding& b : _tracks) {
    for (TimelineClip& clip : b.track->GetClips()) {
      if (!clip.playing) continue;
      clip.playing = false;
      if (clip.behaviour) clip.behaviour->OnBehaviourPause();
    }
  }
}

}  // namespace alder

ALDER_TYPE(alder::PlayableDirector, alder::ActorBehaviour, "Alder.PlayableDirector");
