#include "framework/Runtime/Localization/Audio/AudioSourceInjector.hpp"

#include "framework/Runtime/Localization/Audio/AudioLocalizer.hpp"

namespace CorvidFramework::Core {

void AudioSourceInjector::Inject(const LocalizedData& localizedData, LocalizerBase* localizer) {
  alder::AudioSource* source = audio.get();
  if (!source) return;
  alder::AudioClip* const* given = std::get_if<alder::AudioClip*>(&localizedData);
  alder::AudioClip* clip = given ? *given : nullptr;

  const bool wasPlaying = source->isPlaying();
  const float time = source->time();
  if (wasPlaying) source->Stop();
  source->set_clip(clip);
  if (!wasPlaying) return;

  source->Play();
  const auto* owner = dynamic_cast<const AudioLocalizer*>(localizer);
  const bool keep = owner && owner->playFromSamePositionWhenInject;
  // A position the new clip does not reach would be clamped to its last frame and end the
  // sound at once: such a clip starts from the beginning.
  source->set_time(keep && clip && time < clip->length() ? time : 0.0f);
}

}  // namespace CorvidFramework::Core
