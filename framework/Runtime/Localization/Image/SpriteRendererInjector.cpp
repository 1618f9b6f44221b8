/*
 * Fetches the weakly held renderer anew for each injection and assigns a sprite only when the
 * lookup in the localizer's live array gives an entry.
 */
#include "framework/Runtime/Localization/Image/SpriteRendererInjector.hpp"

#include "framework/Runtime/Localization/Utils/InjectorEntry.hpp"

namespace CorvidFramework::Core {

void SpriteRendererInjector::Inject(const LocalizedData& localizedData,
                                    LocalizerBase* /*localizer*/) {
  alder::SpriteRenderer* target = spriteRenderer.get();
  if (!target) return;
  if (const alder::Ref<alder::Sprite>* entry = InjectorEntry(*sprites, localizedData))
    target->set_sprite(entry->get());
}

}  // namespace CorvidFramework::Core
