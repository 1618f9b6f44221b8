#include "framework/Runtime/Localization/Core/Localization.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Localization/Core/LocalizationSettings.hpp"
#include "framework/Runtime/Localization/Core/LocalizerBase.hpp"
#include "framework/Runtime/Localization/Utils/LocalizedTextFormat.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"

ALDER_TYPE(CorvidFramework::Core::Localization, void, "CorvidFramework.Core.Localization",
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

namespace {
// The config module is reached by name, so a launch without it (or with a broken table asset)
// surfaces here as an exception; start-up goes on with an empty table.
template <class Call>
bool Reach(Call&& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    LogCorvid::LogError(std::string(Localization::TableUnreachable) + e.what());
    return false;
  }
}
}  // namespace

void Localization::Load(bool force) {
  if (!_strings.Empty() && !force) return;
  _strings.ClearTexts();
  if (!Reach([] { Util::Assembly::InvokeMethod("CorvidDataManager", "LoadLocalizedStrings"); }))
    return;
  LoadSuccess();
}

void Localization::LoadSuccess() {
  std::any rows;
  if (!Reach(
          [&] { rows = Util::Assembly::InvokeMethod("CorvidDataManager", "GetLocalizedStrings"); }))
    return;
  LogCorvid::LogConfig("<color=green>获取本地化表格成功！</color>");
  int added = 0;
  if (!Reach([&] { added = _strings.ReadRows(rows); }) || added == 0) return;
  ChangeLanguage(LocalizationSettings::LoadLanguageSettings());
}

int Localization::GetLanguageIndex(std::string_view languageName) const {
  const std::vector<std::string>& languages = _strings.LanguageList;
  // An exact column name first: "Chinese" must not select "ChineseSimplified" when a
  // "Chinese" column exists after it.
  for (std::size_t i = 0; i < languages.size(); ++i)
    if (languages[i] == languageName) return static_cast<int>(i);
  for (std::size_t i = 0; i < languages.size(); ++i)
    if (languages[i].find(languageName) != std::string::npos) return static_cast<int>(i);
  LogCorvid::LogError("不可用的语言名称: " + std::string(languageName));
  return -1;
}

void Localization::ChangeLanguage(std::string_view languageName) {
  int index = languageName.empty() ? 0 : GetLanguageIndex(languageName);
  const std::vector<std::string>& languages = _strings.LanguageList;
  if (languages.empty()) return;
  if (index < 0) {
    // A current column stays; without one (a start-up on a language the table lacks) the
    // first column is taken and stored, so the next start finds it.
    if (std::find(languages.begin(), languages.end(), _currentLanguageName) != languages.end())
      return;
    index = 0;
  }
  _currentLanguageName = languages[static_cast<std::size_t>(index)];
  LocalizationSettings::SaveLanguageSettings();
}

const std::string& Localization::ActivateNextLanguage() { return Step(1); }
const std::string& Localization::ActivatePreviousLanguage() { return Step(-1); }

const std::string& Localization::Step(int by) {
  const int n = static_cast<int>(_strings.LanguageList.size());
  if (n == 0 || _currentLanguageName.empty()) return _currentLanguageName;
  const int i = GetLanguageIndex(_currentLanguageName);
  if (i < 0) return _currentLanguageName;
  // The wrap of t - floor(t / n) * n, in integers.
  const int index = ((i + by) % n + n) % n;
  const std::string name = _strings.LanguageList[static_cast<std::size_t>(index)];
  ChangeLanguage(name);
  InjectAll();
  return _currentLanguageName;
}

void Localization::AddLocalizer(LocalizerBase* localizer) {
  if (localizer) _localizers.emplace_back(localizer);
}

void Localization::RemoveLocalizer(LocalizerBase* localizer) {
  // By identity: a localizer unregisters from its own OnDestroy.
  const auto it =
      std::find_if(_localizers.begin(), _localizers.end(),
                   [&](const alder::Ref<LocalizerBase>& r) { return r.RefersTo(localizer); });
  if (it != _localizers.end()) _localizers.erase(it);
}

void Localization::InjectAll() {
  // A Localize may add, remove or destroy localizers, this one included.
  const std::vector<alder::Ref<LocalizerBase>> snapshot = _localizers;
  for (const alder::Ref<LocalizerBase>& localizer : snapshot)
    if (LocalizerBase* live = localizer.get()) live->Localize();
}

LocalizedText Localization::GetTextFromId(std::string_view id, const Args& args) const {
  if (_currentLanguageName.empty()) return std::nullopt;
  return GetTextFromIdLanguage(id, _currentLanguageName, args);
}

LocalizedText Localization::GetTextFromIdLanguage(std::string_view id,
                                                  std::string_view languageName,
                                                  const Args& args) const {
  const std::vector<std::string>* texts = _strings.Find(id);
  if (!texts) return std::nullopt;
  const int index = GetLanguageIndex(languageName);
  // A forced reload may add columns that older rows do not have.
  if (index < 0 || static_cast<std::size_t>(index) >= texts->size()) return std::nullopt;
  const std::string& text = (*texts)[static_cast<std::size_t>(index)];
  if (args.empty()) return LocalizedText::Pointing(text);
  return LocalizedText::Holding(LocalizedTextFormat::Apply(text, args));
}

std::optional<Localization::Dictionary> Localization::GetDictionaryFromId(
    std::string_view id) const {
  if (!_strings.Has(id)) return std::nullopt;
  Dictionary dictionary;
  dictionary.reserve(_strings.LanguageList.size());
  for (const std::string& name : _strings.LanguageList)
    dictionary.emplace_back(name, GetTextFromIdLanguage(id, name));
  return dictionary;
}

}  // namespace CorvidFramework::Core
