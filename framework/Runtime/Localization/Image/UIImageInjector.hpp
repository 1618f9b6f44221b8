#pragma once
// Shows the sprite of the current language (an index into the localizer's `sprites`) in a UI
// image (or a subclass of it).
#include <vector>

#include "engine/assets/sprite.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/Runtime/Localization/Utils/IInjector.hpp"

namespace CorvidFramework::Core {

class UIImageInjector final : public IInjector {
 public:
  // `sprites` belongs to the localizer that owns this injector and outlives it.
  UIImageInjector(alder::Image* image, const std::vector<alder::Ref<alder::Sprite>>& sprites)
      : image(image), sprites(&sprites) {}
  void Inject(const LocalizedData& localizedData, LocalizerBase* localizer) override;

  alder::Ref<alder::Image> image;
  const std::vector<alder::Ref<alder::Sprite>>* sprites;
};

}  // namespace CorvidFramework::Core
