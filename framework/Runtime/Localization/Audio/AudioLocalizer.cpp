/*
 * Prepare wraps the object's audio source in an injector and Localize hands that injector the
 * current language's clip, so Localize does nothing until Prepare has found a source.
 */
#include "framework/Runtime/Localization/Audio/AudioLocalizer.hpp"

#include <memory>

#include "engine/audio/audio_source.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Localization/Audio/AudioSourceInjector.hpp"
#include "framework/Runtime/Localization/Core/Localization.hpp"
#include "framework/Runtime/Localization/Utils/ComponentFinder.hpp"

ALDER_TYPE(CorvidFramework::Core::AudioLocalizer, CorvidFramework::Core::LocalizerBase,
           "CorvidFramework.Core.AudioLocalizer", fields(clips, playFromSamePositionWhenInject));

namespace CorvidFramework::Core {

void AudioLocalizer::Prepare() {
  if (auto* audio =
          dynamic_cast<alder::AudioSource*>(ComponentFinder::Find<alder::AudioSource>(this)))
    injector = std::make_unique<AudioSourceInjector>(audio);
  else
    injector.reset();
}

void AudioLocalizer::Localize() {
  if (!injector) return;
  Localization* module = Localization::Instance();
  if (!module) return;
  const int index = module->GetLanguageIndex(module->CurrentLanguageName());
  // The sign is tested before the cast, which would turn -1 into a huge index. With two clips,
  // index 2 returns here.
  if (index < 0 || static_cast<std::size_t>(index) >= clips.size()) return;
  // An entry in range whose reference is null is still injected and leaves the source without a
  // clip.
  injector->Inject(LocalizedData(clips[static_cast<std::size_t>(index)].get()), this);
}

}  // namespace CorvidFramework::Core
