/*
 * Keeps the built-in languages in one constant table and makes every built-in record from it.
 * Conversion from a system language looks its name up in the table, while conversion back scans
 * the engine's enumeration for the record's name, so the two sides are tied together by spelling
 * and not by number. The named factories pick their row by position instead, which makes the row
 * order part of the contract.
 */
#include "framework/Runtime/Localization/Core/Language.hpp"

#include <array>
#include <string_view>

namespace CorvidFramework::Core {

namespace {

// A table row; its views point at string literals, so the table can be constexpr and needs no
// construction at start-up.
struct Builtin {
  std::string_view name;
  std::string_view code;
};

// In ascending order of their system-language values.
constexpr std::array<Builtin, 43> kBuiltins{{
    {"Afrikaans", "af"},
    {"Arabic", "ar"},
    {"Basque", "eu"},
    {"Belarusian", "be"},
    {"Bulgarian", "bg"},
    {"Catalan", "ca"},
    {"Chinese", "zh"},
    {"Czech", "cs"},
    {"Danish", "da"},
    {"Dutch", "nl"},
    {"English", "en"},
    {"Estonian", "et"},
    {"Faroese", "fo"},
    {"Finnish", "fi"},
    {"French", "fr"},
    {"German", "de"},
    {"Greek", "el"},
    {"Hebrew", "he"},
    {"Hungarian", "hu"},
    {"Icelandic", "is"},
    {"Indonesian", "id"},
    {"Italian", "it"},
    {"Japanese", "ja"},
    {"Korean", "ko"},
    {"Latvian", "lv"},
    {"Lithuanian", "lt"},
    {"Norwegian", "no"},
    {"Polish", "pl"},
    {"Portuguese", "pt"},
    {"Romanian", "ro"},
    {"Russian", "ru"},
    {"SerboCroatian", "hr"},
    {"Slovak", "sk"},
    {"Slovenian", "sl"},
    {"Spanish", "es"},
    {"Swedish", "sv"},
    {"Thai", "th"},
    {"Turkish", "tr"},
    {"Ukrainian", "uk"},
    {"Vietnamese", "vi"},
    {"ChineseSimplified", "zh-Hans"},
    {"ChineseTraditional", "zh-Hant"},
    {"Unknown", ""},
}};

// Copies the row's text into the record's own strings and marks it as not custom, which is what
// lets it convert back to a system language.
Language Make(const Builtin& b) {
  return Language(std::string(b.name), std::string(b.code), false);
}

// Exact, case-sensitive linear search. A name without a row, such as "Hindi", gets the last row,
// so "Unknown" has to stay at the end of the table.
const Builtin& Named(std::string_view name) {
  for (const Builtin& b : kBuiltins)
    if (b.name == name) return b;
  return kBuiltins.back();
}

}  // namespace

Language::Language(alder::SystemLanguage language)
    : Language(Make(Named(alder::ToString(language)))) {}

// A custom record gives Unknown even when its name equals a built-in one. Otherwise the name
// decides and the code is ignored.
Language::operator alder::SystemLanguage() const {
  if (m_Custom) return alder::SystemLanguage::Unknown;
  // Hindi is the upper bound of the scan: an enumerator with a greater value would not be found
  // until the bound is moved.
  for (int value = 0; value <= static_cast<int>(alder::SystemLanguage::Hindi); ++value) {
    const auto language = static_cast<alder::SystemLanguage>(value);
    if (alder::ToString(language) == m_Name) return language;
  }
  return alder::SystemLanguage::Unknown;
}

// Builds a new vector on each call, so a caller may change its copy freely. Positions equal the
// table's: element 10 is English.
std::vector<Language> Language::BuiltinLanguages() {
  std::vector<Language> all;
  all.reserve(kBuiltins.size());
  for (const Builtin& b : kBuiltins) all.push_back(Make(b));
  return all;
}

// The indexes below are written by hand against the table. A row inserted at the top would shift
// them all, and English(), which reads row 10, would then return Dutch; adding a row means
// renumbering every factory after it.
Language Language::Afrikaans() { return Make(kBuiltins[0]); }
Language Language::Arabic() { return Make(kBuiltins[1]); }
Language Language::Basque() { return Make(kBuiltins[2]); }
Language Language::Belarusian() { return Make(kBuiltins[3]); }
Language Language::Bulgarian() { return Make(kBuiltins[4]); }
Language Language::Catalan() { return Make(kBuiltins[5]); }
Language Language::Chinese() { return Make(kBuiltins[6]); }
Language Language::Czech() { return Make(kBuiltins[7]); }
Language Language::Danish() { return Make(kBuiltins[8]); }
Language Language::Dutch() { return Make(kBuiltins[9]); }
Language Language::English() { return Make(kBuiltins[10]); }
Language Language::Estonian() { return Make(kBuiltins[11]); }
Language Language::Faroese() { return Make(kBuiltins[12]); }
Language Language::Finnish() { return Make(kBuiltins[13]); }
Language Language::French() { return Make(kBuiltins[14]); }
Language Language::German() { return Make(kBuiltins[15]); }
Language Language::Greek() { return Make(kBuiltins[16]); }
Language Language::Hebrew() { return Make(kBuiltins[17]); }
Language Language::Hungarian() { return Make(kBuiltins[18]); }
Language Language::Icelandic() { return Make(kBuiltins[19]); }
Language Language::Indonesian() { return Make(kBuiltins[20]); }
Language Language::Italian() { return Make(kBuiltins[21]); }
Language Language::Japanese() { return Make(kBuiltins[22]); }
Language Language::Korean() { return Make(kBuiltins[23]); }
Language Language::Latvian() { return Make(kBuiltins[24]); }
Language Language::Lithuanian() { return Make(kBuiltins[25]); }
Language Language::Norwegian() { return Make(kBuiltins[26]); }
Language Language::Polish() { return Make(kBuiltins[27]); }
Language Language::Portuguese() { return Make(kBuiltins[28]); }
Language Language::Romanian() { return Make(kBuiltins[29]); }
Language Language::Russian() { return Make(kBuiltins[30]); }
// Equality looks at the code alone, so this record equals a custom Language("Croatian", "hr").
Language Language::SerboCroatian() { return Make(kBuiltins[31]); }
Language Language::Slovak() { return Make(kBuiltins[32]); }
Language Language::Slovenian() { return Make(kBuiltins[33]); }
Language Language::Spanish() { return Make(kBuiltins[34]); }
Language Language::Swedish() { return Make(kBuiltins[35]); }
Language Language::Thai() { return Make(kBuiltins[36]); }
Language Language::Turkish() { return Make(kBuiltins[37]); }
Language Language::Ukrainian() { return Make(kBuiltins[38]); }
Language Language::Vietnamese() { return Make(kBuiltins[39]); }
// Separate from Chinese() at row 6: the codes "zh-Hans" and "zh" differ, so the two records are
// unequal.
Language Language::ChineseSimplified() { return Make(kBuiltins[40]); }
Language Language::ChineseTraditional() { return Make(kBuiltins[41]); }
// Row 42 is the last of the 43 and the same one Named falls back to through back(); a row appended
// after it would change that fallback but not this factory.
Language Language::Unknown() { return Make(kBuiltins[42]); }

}  // namespace CorvidFramework::Core
