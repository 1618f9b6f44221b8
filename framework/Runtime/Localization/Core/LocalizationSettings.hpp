#pragma once
// The current-language record of the localization module, kept in the settings store as the
// JSON object {"currentLanguageName": ...} under LocalizationConst::CurrentLanguageKey, per
// user.
//
//   LocalizationSettings::LoadLanguageSettings();   // the stored name, else the system language
//   LocalizationSettings::SaveLanguageSettings();   // the module's current name
//
// A stored record that cannot be read is logged and counts as none; the record it was is
// replaced at the next save. Without the settings module nothing is read or stored (its
// Instance logs that it was not created). Main thread only.
#include <string>

namespace CorvidFramework::Core {

struct LocalizationSettings {
  struct Definition {
    std::string currentLanguageName;
  };

  static constexpr const char* UnreadableRecord = "无法读取当前语言记录，改用系统语言：";

  // The restored name (the record's, else the system language's enumeration name), which also
  // becomes the module's CurrentLanguageName.
  static std::string LoadLanguageSettings();
  static void SaveLanguageSettings();
};

}  // namespace CorvidFramework::Core
