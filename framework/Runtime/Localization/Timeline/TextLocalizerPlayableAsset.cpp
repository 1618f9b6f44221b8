/*
 * Each call makes a separate behaviour with its own copy of textId, so later edits to the asset do
 * not reach behaviours already made.
 */
#include "framework/Runtime/Localization/Timeline/TextLocalizerPlayableAsset.hpp"

#include "framework/Runtime/Localization/Timeline/TextLocalizerPlayableBehaviour.hpp"

namespace CorvidFramework::Core {

std::unique_ptr<alder::PlayableBehaviour> TextLocalizerPlayableAsset::CreatePlayable() {
  auto behaviour = std::make_unique<TextLocalizerPlayableBehaviour>();
  behaviour->textId = textId;
  return behaviour;
}

}  // namespace CorvidFramework::Core
