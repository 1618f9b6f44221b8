#pragma once
// Gives its object's audio source the current language's clip (`clips` at the language's place
// in the module's language list). A playing source goes on playing the new clip, from where the
// old one was when `playFromSamePositionWhenInject` (from the start when the new clip is
// shorter than that), else from the start; a source that was not playing stays stopped.
//
// Without an audio source, without the module, while the language has no column (-1) or when
// `clips` has no entry at that index, the source is left as it is. Main thread only.
#include <vector>

#include "engine/assets/audio_clip.hpp"
#include "engine/core/object/ref.hpp"
#include "framework/Runtime/Localization/Core/LocalizerBase.hpp"

namespace CorvidFramework::Core {

class AudioLocalizer : public LocalizerBase {
 public:
  void Prepare() override;
  void Localize() override;

  // Set in the scene, one entry per language in the language list's order.
  std::vector<alder::Ref<alder::AudioClip>> clips;
  bool playFromSamePositionWhenInject = false;
};

}  // namespace CorvidFramework::Core
