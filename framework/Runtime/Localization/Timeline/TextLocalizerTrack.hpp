#pragma once
// A timeline track bound to a TextLocalizer, holding TextLocalizerPlayableAsset clips: an
// animation switches the localizer between text ids over time. Each clip is shown under its
// text id.
//
//   auto track = std::make_shared<TextLocalizerTrack>();
//   track->AddClip(0, 2, std::make_shared<TextLocalizerPlayableAsset>("UI_Start"));
//   director->AddTrack(track, textLocalizer);
#include "engine/timeline/playable.hpp"

namespace CorvidFramework::Core {

class TextLocalizerTrack : public alder::TrackAsset {
 public:
  // Names every text-localizer clip after its text id, then makes the standard mixer.
  void CreateTrackMixer() override;
};

}  // namespace CorvidFramework::Core
