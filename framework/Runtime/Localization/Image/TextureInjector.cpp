/*
 * Looks up the entry before it asks the renderer for material(), so an index without an entry does
 * not cause a material instance to be made.
 */
#include "framework/Runtime/Localization/Image/TextureInjector.hpp"

#include "engine/render/material.hpp"
#include "framework/Runtime/Localization/Utils/InjectorEntry.hpp"

namespace CorvidFramework::Core {

void TextureInjector::Inject(const LocalizedData& localizedData, LocalizerBase* /*localizer*/) {
  alder::Renderer* target = renderer.get();
  if (!target) return;
  if (const alder::Ref<alder::Texture2D>* entry = InjectorEntry(*texture2Ds, localizedData))
    target->material()->SetTexture(propertyName, entry->get());
}

}  // namespace CorvidFramework::Core
