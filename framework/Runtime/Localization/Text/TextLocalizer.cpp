/*
 * Prepare binds the text component to an injector; after that, language changes and new ids both
 * go through ChangeID, which looks the text up and injects it. Localize simply replays the stored
 * textId, so the last id shown successfully is the one that follows the language.
 */
#include "framework/Runtime/Localization/Text/TextLocalizer.hpp"

#include <memory>
#include <string>

#include "engine/core/reflection/reflect.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/Runtime/Localization/Core/Localization.hpp"
#include "framework/Runtime/Localization/Text/TextMeshInjector.hpp"
#include "framework/Runtime/Localization/Text/UITextInjector.hpp"
#include "framework/Runtime/Localization/Utils/ComponentFinder.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

ALDER_TYPE(CorvidFramework::Core::TextLocalizer, CorvidFramework::Core::LocalizerBase,
           "CorvidFramework.Core.TextLocalizer", fields(textId));

namespace CorvidFramework::Core {

void TextLocalizer::Prepare() {
  alder::Component* target = ComponentFinder::Find<alder::TextMesh, alder::Text>(this);
  if (auto* textMesh = dynamic_cast<alder::TextMesh*>(target))
    injector = std::make_unique<TextMeshInjector>(textMesh);
  else if (auto* uiText = dynamic_cast<alder::Text*>(target))
    injector = std::make_unique<UITextInjector>(uiText);
  else
    injector.reset();
}

void TextLocalizer::Localize() { ChangeID(textId); }

// textId is replaced only after the checks and the lookup have succeeded, so a failed call keeps
// the former id for the next Localize.
bool TextLocalizer::ChangeID(std::string_view id) {
  if (id.empty() || !injector) return false;
  Localization* module = Localization::Instance();
  if (!module) return false;
  if (!module->Has(id)) {
    // Only an unknown id is logged; an empty id, no injector or no module ends quietly above.
    LogCorvid::LogError("Text ID: " + std::string(id) + " 不可用。");
    return false;
  }
  // No arguments: the answer points at the table's own text, so a timeline clip calling this
  // every frame allocates nothing.
  const LocalizedText text = module->GetTextFromIdLanguage(id, module->CurrentLanguageName());
  if (!text) return false;
  // `id` may be a view of textId itself.
  if (textId != id) textId = id;
  // `id` must not be read from here on: if it viewed a part of textId, the assignment has changed
  // the characters under it.
  injector->Inject(LocalizedData(std::string_view(*text)), this);
  return true;
}

// With textId empty, later Localize calls stop at ChangeID's first check, so the target stays
// blank until ChangeID gets a new id.
void TextLocalizer::Clear() {
  textId.clear();
  if (injector) injector->Inject(LocalizedData(std::string_view()), this);
}

}  // namespace CorvidFramework::Core
