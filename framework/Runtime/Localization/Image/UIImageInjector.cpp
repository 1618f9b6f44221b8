/*
 * Checks that the weakly held image still exists, then assigns the sprite that the lookup finds in
 * the localizer's own array, if there is one.
 */
#include "framework/Runtime/Localization/Image/UIImageInjector.hpp"

#include "framework/Runtime/Localization/Utils/InjectorEntry.hpp"

namespace CorvidFramework::Core {

void UIImageInjector::Inject(const LocalizedData& localizedData, LocalizerBase* /*localizer*/) {
  alder::Image* target = image.get();
  if (!target) return;
  if (const alder::Ref<alder::Sprite>* entry = InjectorEntry(*sprites, localizedData))
    target->set_sprite(entry->get());
}

}  // namespace CorvidFramework::Core
