#pragma once
// A text-localizer clip on a TextLocalizerTrack: the text id its clip shows.
#include <memory>
#include <string>

#include "engine/timeline/playable.hpp"

namespace CorvidFramework::Core {

class TextLocalizerPlayableAsset : public alder::PlayableAsset {
 public:
  TextLocalizerPlayableAsset() = default;
  explicit TextLocalizerPlayableAsset(std::string textId) : textId(std::move(textId)) {}

  // A TextLocalizerPlayableBehaviour with this clip's text id.
  std::unique_ptr<alder::PlayableBehaviour> CreatePlayable() override;

  // Set per clip.
  std::string textId;
};

}  // namespace CorvidFramework::Core
