/*
 * ProcessFrame remembers the bound localizer because OnBehaviourPause receives no player data; a
 * pause before the first processed frame therefore clears nothing.
 */
#include "framework/Runtime/Localization/Timeline/TextLocalizerPlayableBehaviour.hpp"

namespace CorvidFramework::Core {

void TextLocalizerPlayableBehaviour::ProcessFrame(alder::Object* playerData) {
  textLocalizer = dynamic_cast<TextLocalizer*>(playerData);
  if (TextLocalizer* localizer = textLocalizer.get()) localizer->ChangeID(textId);
}

void TextLocalizerPlayableBehaviour::OnBehaviourPause() {
  if (TextLocalizer* localizer = textLocalizer.get()) localizer->Clear();
}

}  // namespace CorvidFramework::Core
