#include "framework/Runtime/Audio/AudioMusic.hpp"

#include <utility>

#include "engine/assets/audio_clip.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"

namespace CorvidFramework::Core {

void AudioMusic::Load(std::string_view url, alder::Action<> callback) {
  AssetManager* assets = AssetManager::Instance();
  if (!assets) return;
  const std::uint64_t request = ++_requests;
  _loading = true;
  assets->LoadAsync<alder::AudioClip>(
      url,
      AssetManager::OnAssetObject<alder::AudioClip>([self = weak_from_this(), request,
                                                     name = std::string(url),
                                                     callback](alder::AudioClip* clip) {
        if (auto channel = self.lock()) channel->OnArrived(request, name, callback, clip);
      }),
      AssetManager::AssetAccessMode::UNKNOWN);
}

void AudioMusic::OnArrived(std::uint64_t request, std::string url, alder::Action<> callback,
                           alder::AudioClip* clip) {
  // A newer request was made while this one loaded: the newer clip is the one asked for.
  if (request != _requests) return;
  _loading = false;
  if (!MusicSource) return;
  if (_isPlay) {
    // The clip on the channel is cut off: its completion, once.
    MusicSource->Stop();
    _paused = false;
    ReportCompletion();
  } else {
    MusicSource->Stop();
  }
  MusicSource->set_clip(clip);
  OnComplete = std::move(callback);
  _paused = false;
  MusicSource->Play();
  _url = std::move(url);
}

void AudioMusic::Tick() {
  if (!MusicSource) return;
  // Only a sounding clip counts as started: a held one (position past 0, not playing) would
  // otherwise report its end every frame.
  if (MusicSource->clip() && MusicSource->isPlaying()) _isPlay = true;
  if (_isPlay && !_paused && !MusicSource->isPlaying()) ReportCompletion();
}

void AudioMusic::ReportCompletion() {
  _isPlay = false;
  // A copy: the callback may set the channel's next one.
  alder::Action<> complete = OnComplete;
  if (complete) complete();
}

float AudioMusic::Progress() {
  if (MusicSource && MusicSource->clip() && MusicSource->clip()->length() > 0)
    _progress = MusicSource->time() / MusicSource->clip()->length();
  return _progress;
}

void AudioMusic::set_Progress(float value) {
  _progress = value;
  if (MusicSource && MusicSource->clip())
    MusicSource->set_time(MusicSource->clip()->length() * value);
}

void AudioMusic::Release() {
  if (_url.empty()) return;
  if (AssetManager* assets = AssetManager::Instance()) assets->Unload(_url, true);
  _url.clear();
}

void AudioMusic::Pause() {
  if (!MusicSource) return;
  // Held also when the clip started this frame, before the completion test has seen it.
  _paused = _isPlay || MusicSource->isPlaying();
  MusicSource->Pause();
}

void AudioMusic::Resume() {
  if (!MusicSource) return;
  _paused = false;
  MusicSource->Play();
}

void AudioMusic::Stop() {
  if (!MusicSource) return;
  _paused = false;
  MusicSource->Stop();
}

bool AudioMusic::IsBusy() const {
  return _loading || _paused || (MusicSource && MusicSource->isPlaying());
}

}  // namespace CorvidFramework::Core
