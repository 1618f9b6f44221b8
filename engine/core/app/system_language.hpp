#pragma once
// The user's interface language, as the engine reports it, and how it is read from a POSIX
// locale.
#include <string>
#include <string_view>

namespace alder {

// The engine's list and numbering.
enum class SystemLanguage {
  Afrikaans = 0,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown,
  Hindi,
};

// The enumerator's name: "ChineseSimplified", "English", ...
std::string_view ToString(SystemLanguage language) noexcept;

// One locale name: "zh_CN.UTF-8", "de_DE@euro", "pt-BR", "zh-Hant", "C", ...
// Chinese is told apart by script or region: Hans or CN/SG/MY -> ChineseSimplified, Hant or
// TW/HK/MO -> ChineseTraditional, bare "zh" -> Chinese. "C" and "POSIX" are English; an empty
// or unrecognised name is Unknown.
SystemLanguage ParseSystemLanguage(std::string_view locale) noexcept;

// The locale variables, as read from the environment (unset = empty).
struct LocaleEnvironment {
  std::string language;    // LANGUAGE: a colon-separated preference list
  std::string lcAll;       // LC_ALL
  std::string lcMessages;  // LC_MESSAGES
  std::string lang;        // LANG

  static LocaleEnvironment FromProcess();
};

// The language of user-facing text, chosen as gettext does: the message locale is the first
// set of LC_ALL, LC_MESSAGES, LANG (none set means "C"); unless that is C/POSIX, the first
// recognised entry of LANGUAGE wins over it.
SystemLanguage DetectSystemLanguage(const LocaleEnvironment& environment) noexcept;

}  // namespace alder
