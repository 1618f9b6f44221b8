/*
 * Resolves the weak target on each call, then looks the index up in the localizer's live array;
 * without an entry, set_texture is not called.
 */
#include "framework/Runtime/Localization/Image/RawImageInjector.hpp"

#include "framework/Runtime/Localization/Utils/InjectorEntry.hpp"

namespace CorvidFramework::Core {

void RawImageInjector::Inject(const LocalizedData& localizedData, LocalizerBase* /*localizer*/) {
  alder::RawImage* target = rawImage.get();
  if (!target) return;
  if (const alder::Ref<alder::Texture>* entry = InjectorEntry(*textures, localizedData))
    target->set_texture(entry->get());
}

}  // namespace CorvidFramework::Core
