#pragma once
// One two-dimensional channel of the audio module: one source, one clip at a time, loaded by
// asset name, and the completion callback of the clip on it.
//
// A clip's completion is reported once: when it ends, is stopped, is switched off or is cut off
// by the next clip; a pause is not a completion, the clip goes on when resumed. Of several loads
// in flight only the newest is played: an older one arriving late is dropped with its callback.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_source.hpp"
#include "engine/core/base/delegate.hpp"
#include "engine/core/object/ref.hpp"

namespace CorvidFramework::Core {

// Shared by the module, so a load arriving after the module has gone finds no channel.
class AudioMusic : public std::enable_shared_from_this<AudioMusic> {
 public:
  explicit AudioMusic(alder::AudioSource* source) : MusicSource(source) {}

  // Begins the asynchronous load through the asset module; the clip plays when it arrives.
  void Load(std::string_view url, alder::Action<> callback);
  // The completion test, once per frame.
  void Tick();
  // Fractions of the clip's length, 0 to 1.
  float Progress();
  void set_Progress(float value);
  // Unloads the last clip by its name and forgets the name.
  void Release();

  // Hold and go on, without counting as the clip's end.
  void Pause();
  void Resume();
  void Stop();
  // Whether a load is in flight or the clip is sounding or held: the channel's priority guards
  // only then.
  bool IsBusy() const;

  alder::Ref<alder::AudioSource> MusicSource;
  std::int32_t Priority = 0;
  alder::Action<> OnComplete;

 private:
  void OnArrived(std::uint64_t request, std::string url, alder::Action<> callback,
                 alder::AudioClip* clip);
  void ReportCompletion();

  bool _isPlay = false;
  bool _paused = false;
  float _progress = 0;
  std::string _url;
  // Serial of the newest load; an arrival of an older one is superseded.
  std::uint64_t _requests = 0;
  bool _loading = false;
};

}  // namespace CorvidFramework::Core
