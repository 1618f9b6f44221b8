#pragma once
// Puts the texture of the current language (an index into the localizer's `texture2Ds`) into
// the texture property `propertyName` of a renderer's own material instance. The instance is
// made on the first injection that changes it, so the shared material stays untouched.
#include <string>
#include <vector>

#include "engine/assets/texture2d.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/render/renderer.hpp"
#include "framework/Runtime/Localization/Utils/IInjector.hpp"

namespace CorvidFramework::Core {

class TextureInjector final : public IInjector {
 public:
  // `texture2Ds` belongs to the localizer that owns this injector and outlives it.
  TextureInjector(alder::Renderer* renderer, std::string propertyName,
                  const std::vector<alder::Ref<alder::Texture2D>>& texture2Ds)
      : renderer(renderer), propertyName(std::move(propertyName)), texture2Ds(&texture2Ds) {}
  void Inject(const LocalizedData& localizedData, LocalizerBase* localizer) override;

  alder::Ref<alder::Renderer> renderer;
  std::string propertyName;
  const std::vector<alder::Ref<alder::Texture2D>>* texture2Ds;
};

}  // namespace CorvidFramework::Core
