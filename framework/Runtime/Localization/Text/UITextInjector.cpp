/*
 * Reads the variant through std::get_if, so a value of another kind yields null, not an exception,
 * and ends as empty text.
 */
#include "framework/Runtime/Localization/Text/UITextInjector.hpp"

namespace CorvidFramework::Core {

void UITextInjector::Inject(const LocalizedData& localizedData, LocalizerBase* /*localizer*/) {
  alder::Text* target = uiText.get();
  if (!target) return;
  const std::string_view* text = std::get_if<std::string_view>(&localizedData);
  target->set_text(text ? *text : std::string_view());
}

}  // namespace CorvidFramework::Core
