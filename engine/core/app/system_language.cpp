/*
 * Turns POSIX locale names into SystemLanguage values and those values into names.
 * DetectSystemLanguage picks a locale from the environment values and passes it, or entries of the
 * LANGUAGE list, to ParseSystemLanguage. That cuts off codeset and modifier, looks the language
 * code up in kCodes and sends Chinese with a suffix to ChineseVariant. Comparisons ignore ASCII
 * case, and unrecognised input becomes Unknown rather than an error.
 */
#include "engine/core/app/system_language.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace alder {

namespace {

// Indexed by the enum's numeric value, so the order must match SystemLanguage exactly. Hindi comes
// after Unknown: 42 is "Unknown" and 43 is "Hindi".
constexpr std::array<std::string_view, 44> kNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
    "Hindi",
};

// ISO 639 codes (with the retired ones glibc still accepts) to languages.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},    {"hi", SystemLanguage::Hindi},
};

// Handles ASCII only and ignores the C locale, so matching codes does not depend on the setting
// being detected. Other bytes pass through unchanged.
char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsPortableLocale(std::string_view locale) noexcept {
  // With neither mark present, find_first_of gives npos and substr keeps the whole name. "C.UTF-8"
  // is cut to "C" and counts as portable.
  const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  return EqualsIgnoreCase(name, "C") || EqualsIgnoreCase(name, "POSIX");
}

SystemLanguage ChineseVariant(std::string_view rest) noexcept {
  // rest is what follows "zh": "_CN", "-Hant-TW", "_TW.Big5", ...
  while (!rest.empty() && (rest.front() == '_' || rest.front() == '-')) {
    // Drops the separator, then the part after it, so every turn shortens rest and the loop ends.
    rest.remove_prefix(1);
    const std::string_view part = rest.substr(0, rest.find_first_of("_-"));
    rest.remove_prefix(part.size());
    // The first recognised part decides. "-Hans-HK" is Simplified because the script is met before
    // the region; unknown parts are skipped.
    if (EqualsIgnoreCase(part, "hans") || EqualsIgnoreCase(part, "cn") ||
        EqualsIgnoreCase(part, "sg") || EqualsIgnoreCase(part, "my"))
      return SystemLanguage::ChineseSimplified;
    if (EqualsIgnoreCase(part, "hant") || EqualsIgnoreCase(part, "tw") ||
        EqualsIgnoreCase(part, "hk") || EqualsIgnoreCase(part, "mo"))
      return SystemLanguage::ChineseTraditional;
  }
  return SystemLanguage::Chinese;
}

std::string ReadEnv(const char* name) {
  // getenv returns null for an unset variable, which must not reach the std::string constructor.
  // The copy also survives later changes to the environment.
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string_view ToString(SystemLanguage language) noexcept {
  const auto index = static_cast<std::size_t>(language);
  // A negative value converts to a huge index, so the one upper bound check covers both ends.
  return index < kNames.size() ? kNames[index] : "Unknown";
}

SystemLanguage ParseSystemLanguage(std::string_view locale) noexcept {
  // Codeset and modifier ("zh_CN.UTF-8", "sr_RS@latin") never change the language.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty()) return SystemLanguage::Unknown;
  // Must precede the table search, because "C" and "POSIX" are not in kCodes and would come out as
  // Unknown.
  if (IsPortableLocale(locale)) return SystemLanguage::English;
  const std::size_t end = locale.find_first_of("_-");
  const std::string_view code = locale.substr(0, end);
  for (const auto& [iso, language] : kCodes) {
    if (!EqualsIgnoreCase(code, iso)) continue;
    // A bare "zh" has no suffix to examine and falls through to plain Chinese.
    if (language == SystemLanguage::Chinese && end != std::string_view::npos)
      return ChineseVariant(locale.substr(end));
    return language;
  }
  return SystemLanguage::Unknown;
}

LocaleEnvironment LocaleEnvironment::FromProcess() {
  // Positional initialisation: the order must match the field order of LocaleEnvironment.
  return {ReadEnv("LANGUAGE"), ReadEnv("LC_ALL"), ReadEnv("LC_MESSAGES"), ReadEnv("LANG")};
}

SystemLanguage DetectSystemLanguage(const LocaleEnvironment& environment) noexcept {
  std::string_view locale = "C";
  for (const std::string* candidate :
       {&environment.lcAll, &environment.lcMessages, &environment.lang}) {
    // An empty variable counts as unset, so the search moves on to the next one.
    if (!candidate->empty()) {
      locale = *candidate;
      break;
    }
  }
  // A portable locale disables LANGUAGE altogether: with LC_ALL=C and LANGUAGE=de the answer is
  // English.
  if (!IsPortableLocale(locale)) {
    std::string_view list = environment.language;
    while (!list.empty()) {
      const std::string_view entry = list.substr(0, list.find(':'));
      // Removes the entry and its colon. The last entry has no colon, so min stops the removal at
      // the end of the list: for "de" it takes 2, not 3.
      list.remove_prefix(std::min(list.size(), entry.size() + 1));
      const SystemLanguage language = ParseSystemLanguage(entry);
      // Unknown and empty entries are skipped: "xx::fr" gives French.
      if (language != SystemLanguage::Unknown) return language;
    }
  }
  // Reached when LANGUAGE was ignored, empty or had nothing recognised. The result can still be
  // Unknown.
  return ParseSystemLanguage(locale);
}

}  // namespace alder
