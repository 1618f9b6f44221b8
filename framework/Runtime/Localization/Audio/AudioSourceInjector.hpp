#pragma once
// Replaces an audio source's clip. A playing source is stopped, given the clip and played
// again, from its old position when its localizer is an AudioLocalizer that asks for it
// (`playFromSamePositionWhenInject`), else from the start; a source that was not playing
// (stopped or paused) stays stopped with the new clip. Data that is not a clip sets no clip.
#include "engine/audio/audio_source.hpp"
#include "engine/core/object/ref.hpp"
#include "framework/Runtime/Localization/Utils/IInjector.hpp"

namespace CorvidFramework::Core {

class AudioSourceInjector final : public IInjector {
 public:
  explicit AudioSourceInjector(alder::AudioSource* audio) : audio(audio) {}
  void Inject(const LocalizedData& localizedData, LocalizerBase* localizer) override;

  alder::Ref<alder::AudioSource> audio;
};

}  // namespace CorvidFramework::Core
