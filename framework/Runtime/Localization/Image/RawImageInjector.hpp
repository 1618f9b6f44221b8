#pragma once
// Shows the texture of the current language (an index into the localizer's `textures`) in a UI
// raw image (or a subclass of it).
#include <vector>

#include "engine/assets/texture.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/Runtime/Localization/Utils/IInjector.hpp"

namespace CorvidFramework::Core {

class RawImageInjector final : public IInjector {
 public:
  // `textures` belongs to the localizer that owns this injector and outlives it.
  RawImageInjector(alder::RawImage* rawImage,
                   const std::vector<alder::Ref<alder::Texture>>& textures)
      : rawImage(rawImage), textures(&textures) {}
  void Inject(const LocalizedData& localizedData, LocalizerBase* localizer) override;

  alder::Ref<alder::RawImage> rawImage;
  const std::vector<alder::Ref<alder::Texture>>* textures;
};

}  // namespace CorvidFramework::Core
