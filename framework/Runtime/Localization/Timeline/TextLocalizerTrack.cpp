/*
 * Copies text ids into the clips' display names before the base class builds its mixer; clips with
 * another kind of asset keep their names.
 */
#include "framework/Runtime/Localization/Timeline/TextLocalizerTrack.hpp"

#include "framework/Runtime/Localization/Timeline/TextLocalizerPlayableAsset.hpp"

namespace CorvidFramework::Core {

void TextLocalizerTrack::CreateTrackMixer() {
  for (alder::TimelineClip& clip : GetClips())
    if (const auto* asset = dynamic_cast<const TextLocalizerPlayableAsset*>(clip.asset.get()))
      clip.displayName = asset->textId;
  alder::TrackAsset::CreateTrackMixer();
}

}  // namespace CorvidFramework::Core
