/*
 * Picture localization runs in two steps: Prepare wraps the component it finds in the matching
 * injector, and Localize turns the current language name into an index for that injector. The
 * injectors point at this object's arrays instead of copying them, so an edited array is used at
 * the next Localize. propertyName is copied into the injector, so a change to it needs another
 * Prepare.
 */
#include "framework/Runtime/Localization/Image/ImageLocalizer.hpp"

#include <memory>

#include "engine/core/reflection/reflect.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/Runtime/Localization/Core/Localization.hpp"
#include "framework/Runtime/Localization/Image/RawImageInjector.hpp"
#include "framework/Runtime/Localization/Image/SpriteRendererInjector.hpp"
#include "framework/Runtime/Localization/Image/TextureInjector.hpp"
#include "framework/Runtime/Localization/Image/UIImageInjector.hpp"
#include "framework/Runtime/Localization/Utils/ComponentFinder.hpp"

ALDER_TYPE(CorvidFramework::Core::ImageLocalizer, CorvidFramework::Core::LocalizerBase,
           "CorvidFramework.Core.ImageLocalizer",
           fields(propertyName, texture2Ds, sprites, textures));

namespace CorvidFramework::Core {

void ImageLocalizer::Prepare() {
  alder::Component* target =
      ComponentFinder::Find<alder::Image, alder::RawImage, alder::SpriteRenderer, alder::Renderer>(
          this);
  // The casts follow the order of the search. alder::Renderer is tested last because a sprite
  // renderer is a renderer too and would otherwise get the material-based injector.
  if (auto* image = dynamic_cast<alder::Image*>(target))
    injector = std::make_unique<UIImageInjector>(image, sprites);
  else if (auto* rawImage = dynamic_cast<alder::RawImage*>(target))
    injector = std::make_unique<RawImageInjector>(rawImage, textures);
  else if (auto* spriteRenderer = dynamic_cast<alder::SpriteRenderer*>(target))
    injector = std::make_unique<SpriteRendererInjector>(spriteRenderer, sprites);
  else if (auto* renderer = dynamic_cast<alder::Renderer*>(target))
    injector = std::make_unique<TextureInjector>(renderer, propertyName, texture2Ds);
  else
    injector.reset();
}

// The injector checks the index against its array.
void ImageLocalizer::Localize() {
  if (!injector) return;
  Localization* module = Localization::Instance();
  if (!module) return;
  const int index = module->GetLanguageIndex(module->CurrentLanguageName());
  if (index < 0) return;
  // The index travels as the int alternative of LocalizedData: 2 makes a UI image look up
  // sprites[2].
  injector->Inject(LocalizedData(index), this);
}

}  // namespace CorvidFramework::Core
