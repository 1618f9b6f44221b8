#pragma once
// The localization module: the texts of the config table "LocalizedStrings" by text id and
// language column, the current language (kept per user in the settings store under
// "CurrentLanguage_") and the registry of the scene's localizers.
//
//   auto* local = FCorvid::Local();                       // reads the table, restores the language
//   local->GetTextFromId("UI_Start");                      // "Start Game" in English
//   local->GetTextFromIdLanguage("UI_Score", "English", {std::any(120)});
//   local->ActivateNextLanguage();                         // switches and re-localizes the scene
//
// A language is named by its column; a name finds the column it equals, else the first column
// that contains it ("Chinese" finds "ChineseSimplified"), else none: the error
// "不可用的语言名称: " and the name, index -1. A lookup that cannot answer (an unknown id, an
// unknown language, a row without that column, no language set yet) answers none; table texts
// are data, formatted with `args` only when well formed (LocalizedTextFormat).
//
// Start-up never throws: an unreachable table leaves the module empty, an unreadable stored
// record gives the system language, and a language no column matches gives the first column,
// which is then stored. No refresh marker: the module center never ticks it. Main thread only.
#include <any>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "framework/Runtime/Localization/Core/LocalizedStringTable.hpp"
#include "framework/Runtime/Localization/Core/LocalizedText.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace CorvidFramework::Core {

class LocalizerBase;

class Localization final : public ModuleSingleton<Localization>, public IModule {
 public:
  using Args = std::vector<std::any>;
  // Language name to text, in LanguageList order; none for a row without that column.
  using Dictionary = std::vector<std::pair<std::string, std::optional<std::string>>>;
  // Logged, with the reason, when the config module or its table cannot be reached.
  static constexpr const char* TableUnreachable = "无法读取本地化表格：";

  Localization() = default;

  // In registration order; the same localizer may be in it twice. A destroyed one stays until
  // it is removed, and is skipped.
  const std::vector<alder::Ref<LocalizerBase>>& Localizers() const noexcept { return _localizers; }
  // The language columns in the order first seen while reading the table.
  const std::vector<std::string>& LanguageList() const noexcept { return _strings.LanguageList; }
  const LocalizedStringTable& LocalizedStrings() const noexcept { return _strings; }
  // A column name; empty (none) until a table with rows has been read.
  const std::string& CurrentLanguageName() const noexcept { return _currentLanguageName; }
  void set_CurrentLanguageName(std::string name) { _currentLanguageName = std::move(name); }
  int CurrentLanguageIndex() const { return GetLanguageIndex(_currentLanguageName); }

  // Reads the table when none is loaded or `force`; a forced read keeps the known languages
  // and adds new columns.
  void Load(bool force);
  void LoadInEditor(bool /*force*/) {}
  // Reads the rows of the config module's loaded table and, when any was added, restores the
  // current language.
  void LoadSuccess();

  // -1 (logged) when no column equals or contains the name.
  int GetLanguageIndex(std::string_view languageName) const;
  // Makes the language current and stores it; "" selects the first column. A name no column
  // matches keeps the current language (the first column when none is set). The localizers
  // are not re-localized: InjectAll does that.
  void ChangeLanguage(std::string_view languageName);
  // Step to the next or previous column (wrapping), re-localize everything; the new name.
  // Without languages or a current one: nothing, and the current name (empty).
  const std::string& ActivateNextLanguage();
  const std::string& ActivatePreviousLanguage();

  void AddLocalizer(LocalizerBase* localizer);
  // Its first occurrence; nothing when absent.
  void RemoveLocalizer(LocalizerBase* localizer);
  // Localize() of every registered localizer as registered when the call began: one added
  // meanwhile waits for the next call, one removed is still localized, one destroyed is not.
  void InjectAll();

  bool Has(std::string_view id) const { return _strings.Has(id); }
  // In the current language; none while no language is set.
  LocalizedText GetTextFromId(std::string_view id, const Args& args = {}) const;
  LocalizedText GetTextFromIdLanguage(std::string_view id, std::string_view languageName,
                                      const Args& args = {}) const;
  // None for an unknown id.
  std::optional<Dictionary> GetDictionaryFromId(std::string_view id) const;
  // In the order the ids were read.
  std::vector<std::string> GetAllIds() const { return _strings.Ids(); }

  void OnInit(const std::any&) override { Load(false); }
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override { Destroy(); }

 private:
  const std::string& Step(int by);

  std::vector<alder::Ref<LocalizerBase>> _localizers;
  LocalizedStringTable _strings;
  std::string _currentLanguageName;
};

}  // namespace CorvidFramework::Core
