#pragma once
// A text-localizer clip while the timeline plays it: every frame the bound TextLocalizer shows
// the clip's text id (every frame, so the text follows a language change at once); when the
// clip pauses or stops, the localizer is cleared. A binding that is no TextLocalizer, or one
// destroyed meanwhile, is left alone. Main thread only.
#include <string>

#include "engine/core/object/ref.hpp"
#include "engine/timeline/playable.hpp"
#include "framework/Runtime/Localization/Text/TextLocalizer.hpp"

namespace CorvidFramework::Core {

class TextLocalizerPlayableBehaviour : public alder::PlayableBehaviour {
 public:
  void OnBehaviourPlay() override {}
  void ProcessFrame(alder::Object* playerData) override;
  void OnBehaviourPause() override;

  std::string textId;
  // The track's bound localizer as of the last frame played, or none.
  alder::Ref<TextLocalizer> textLocalizer;
};

}  // namespace CorvidFramework::Core
