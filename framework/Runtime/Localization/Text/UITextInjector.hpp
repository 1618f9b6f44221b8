#pragma once
// Writes a text localizer's text into a UI text (or a subclass of it); data that is not a text
// shows the empty text.
#include "engine/core/object/ref.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/Runtime/Localization/Utils/IInjector.hpp"

namespace CorvidFramework::Core {

class UITextInjector final : public IInjector {
 public:
  explicit UITextInjector(alder::Text* uiText) : uiText(uiText) {}
  void Inject(const LocalizedData& localizedData, LocalizerBase* localizer) override;

  alder::Ref<alder::Text> uiText;
};

}  // namespace CorvidFramework::Core
