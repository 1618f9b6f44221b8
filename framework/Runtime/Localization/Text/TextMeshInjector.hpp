#pragma once
// Writes a text localizer's text into a 3D text mesh; data that is not a text shows the empty
// text.
#include "engine/core/object/ref.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/Runtime/Localization/Utils/IInjector.hpp"

namespace CorvidFramework::Core {

class TextMeshInjector final : public IInjector {
 public:
  explicit TextMeshInjector(alder::TextMesh* textMesh) : textMesh(textMesh) {}
  void Inject(const LocalizedData& localizedData, LocalizerBase* localizer) override;

  alder::Ref<alder::TextMesh> textMesh;
};

}  // namespace CorvidFramework::Core
