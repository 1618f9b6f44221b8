#pragma once
// Shows the sprite of the current language (an index into the localizer's `sprites`) on a
// sprite renderer.
#include <vector>

#include "engine/assets/sprite.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "framework/Runtime/Localization/Utils/IInjector.hpp"

namespace CorvidFramework::Core {

class SpriteRendererInjector final : public IInjector {
 public:
  // `sprites` belongs to the localizer that owns this injector and outlives it.
  SpriteRendererInjector(alder::SpriteRenderer* spriteRenderer,
                         const std::vector<alder::Ref<alder::Sprite>>& sprites)
      : spriteRenderer(spriteRenderer), sprites(&sprites) {}
  void Inject(const LocalizedData& localizedData, LocalizerBase* localizer) override;

  alder::Ref<alder::SpriteRenderer> spriteRenderer;
  const std::vector<alder::Ref<alder::Sprite>>* sprites;
};

}  // namespace CorvidFramework::Core
