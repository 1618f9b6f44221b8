/*
 * std::get_if gives null for a value of another kind instead of throwing, and that null is what
 * selects the empty text.
 */
#include "framework/Runtime/Localization/Text/TextMeshInjector.hpp"

namespace CorvidFramework::Core {

void TextMeshInjector::Inject(const LocalizedData& localizedData, LocalizerBase* /*localizer*/) {
  alder::TextMesh* target = textMesh.get();
  if (!target) return;
  const std::string_view* text = std::get_if<std::string_view>(&localizedData);
  target->set_text(text ? *text : std::string_view());
}

}  // namespace CorvidFramework::Core
