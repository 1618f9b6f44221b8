#pragma once
// A language by name and code, the identity being the code; 43 built-in languages, named after
// the engine's system languages. The localization module itself knows a language only by its
// table column; this record is what the machine translator sends (its code).
//
//   Language::English() == Language("x", "en");     // true: same code
//   static_cast<alder::SystemLanguage>(Language::Chinese());
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/app/system_language.hpp"

namespace CorvidFramework::Core {

class Language {
 public:
  Language() = default;
  // Custom: not one of the built-ins.
  Language(std::string name, std::string code) : Language(std::move(name), std::move(code), true) {}
  Language(std::string name, std::string code, bool custom)
      : m_Name(std::move(name)), m_Code(std::move(code)), m_Custom(custom) {}
  // The built-in language of that name, or Unknown.
  explicit Language(alder::SystemLanguage language);

  const std::string& Name() const noexcept { return m_Name; }
  const std::string& Code() const noexcept { return m_Code; }
  bool Custom() const noexcept { return m_Custom; }
  const std::string& ToString() const noexcept { return m_Name; }

  // Unknown for a custom record, else the system language of the same name (Unknown if none).
  explicit operator alder::SystemLanguage() const;

  friend bool operator==(const Language& a, const Language& b) noexcept {
    return a.m_Code == b.m_Code;
  }
  std::size_t GetHashCode() const noexcept { return std::hash<std::string>{}(m_Code); }

  // The built-ins in ascending order of their system-language values, Afrikaans first and
  // Unknown last; each read makes a new record.
  static std::vector<Language> BuiltinLanguages();

  static Language Afrikaans();
  static Language Arabic();
  static Language Basque();
  static Language Belarusian();
  static Language Bulgarian();
  static Language Catalan();
  static Language Chinese();
  static Language Czech();
  static Language Danish();
  static Language Dutch();
  static Language English();
  static Language Estonian();
  static Language Faroese();
  static Language Finnish();
  static Language French();
  static Language German();
  static Language Greek();
  static Language Hebrew();
  static Language Hungarian();
  static Language Icelandic();
  static Language Indonesian();
  static Language Italian();
  static Language Japanese();
  static Language Korean();
  static Language Latvian();
  static Language Lithuanian();
  static Language Norwegian();
  static Language Polish();
  static Language Portuguese();
  static Language Romanian();
  static Language Russian();
  static Language SerboCroatian();
  static Language Slovak();
  static Language Slovenian();
  static Language Spanish();
  static Language Swedish();
  static Language Thai();
  static Language Turkish();
  static Language Ukrainian();
  static Language Vietnamese();
  static Language ChineseSimplified();
  static Language ChineseTraditional();
  static Language Unknown();

 private:
  std::string m_Name;
  std::string m_Code;
  bool m_Custom = false;
};

}  // namespace CorvidFramework::Core

template <>
struct std::hash<CorvidFramework::Core::Language> {
  std::size_t operator()(const CorvidFramework::Core::Language& l) const noexcept {
    return l.GetHashCode();
  }
};
