#pragma once
// The localization module's settings-store key; stored per user, so with the default empty
// user id the store key is "CurrentLanguage_".
namespace CorvidFramework::Core {

struct LocalizationConst {
  static constexpr const char* CurrentLanguageKey = "CurrentLanguage";
};

}  // namespace CorvidFramework::Core
