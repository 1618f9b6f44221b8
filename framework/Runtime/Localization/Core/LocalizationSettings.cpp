/*
 * Carries the current language name between the settings store and the localization module.
 * Localization::LoadSuccess calls the load once rows were added and hands the result to
 * ChangeLanguage, which matches it to a column and calls the save.
 */
#include "framework/Runtime/Localization/Core/LocalizationSettings.hpp"

#include <exception>
#include <memory>

#include "engine/core/app/application.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Localization/Core/Localization.hpp"
#include "framework/Runtime/Localization/Core/LocalizationConst.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Storage/StorageManager.hpp"

ALDER_TYPE(CorvidFramework::Core::LocalizationSettings::Definition, void,
           "CorvidFramework.Core.LocalizationSettings.Definition", fields(currentLanguageName));

namespace CorvidFramework::Core {

std::string LocalizationSettings::LoadLanguageSettings() {
  std::string name(alder::ToString(alder::Application::systemLanguage()));
  if (StorageManager* storage = StorageManager::Instance()) {
    // The record is outside bytes: a broken one must not stop the start-up.
    try {
      // `name` is assigned only after the read succeeds, so a throw or a null record leaves the
      // system language's name.
      if (const auto record = storage->GetObject<std::shared_ptr<Definition>>(
              LocalizationConst::CurrentLanguageKey, true))
        name = record->currentLanguageName;
    } catch (const std::exception& e) {
      LogCorvid::LogError(std::string(UnreadableRecord) + e.what());
    }
  }
  // Not yet checked against the columns: ChangeLanguage, run next by LoadSuccess, takes the first
  // column if this name matches none.
  if (Localization* module = Localization::Instance()) module->set_CurrentLanguageName(name);
  return name;
}

void LocalizationSettings::SaveLanguageSettings() {
  // The name is read from the module, so a caller sets it there before saving, as ChangeLanguage
  // does.
  Localization* module = Localization::Instance();
  StorageManager* storage = StorageManager::Instance();
  if (!module || !storage) return;
  storage->SetObject(LocalizationConst::CurrentLanguageKey,
                     Definition{module->CurrentLanguageName()}, true);
}

}  // namespace CorvidFramework::Core
