/*
 * Turns config rows into one list of texts per id, using reflection instead of a fixed row type.
 * ReadRows picks a reader by the exact type of the map it is given, and the reader passes each
 * non-null row to ReadRow. Localization uses a column's index in LanguageList to index a row's
 * texts, so both must follow the same field order.
 */
#include "framework/Runtime/Localization/Core/LocalizedStringTable.hpp"

#include <algorithm>
#include <any>
#include <cctype>
#include <string_view>
#include <utility>

#include "engine/core/base/text_form.hpp"
#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "framework/ConfigData/LocalizedStrings.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

namespace {

bool IsIdName(std::string_view name) {
  // The cast matters: std::tolower is undefined for negative char values.
  return name.size() == 2 && std::tolower(static_cast<unsigned char>(name[0])) == 'i' &&
         std::tolower(static_cast<unsigned char>(name[1])) == 'd';
}

std::string TextOf(const std::any& value) {
  if (const auto* text = std::any_cast<std::string>(&value)) return *text;
  return alder::ToText(value);
}

// A C++ row has no null text: an empty one is what an empty cell gives.
bool IsNone(const std::any& value) {
  if (!value.has_value()) return true;
  const auto* text = std::any_cast<std::string>(&value);
  return text && text->empty();
}

}  // namespace

std::vector<std::pair<std::type_index, LocalizedStringTable::RowsReader>>&
LocalizedStringTable::Readers() {
  // Built on first use, so a registration made during static initialization finds it ready; shared
  // by every table.
  static std::vector<std::pair<std::type_index, RowsReader>> readers;
  return readers;
}

void LocalizedStringTable::AddRowsReader(std::type_index type, RowsReader reader) {
  for (const auto& [known, _] : Readers())
    if (known == type) return;
  Readers().emplace_back(type, reader);
}

int LocalizedStringTable::ReadRows(const std::any& rows) {
  using GameRows = decltype(CorvidExcelDataClass::LocalizedStrings::Dict);
  // The pointer form of any_cast gives null on another type, letting the registered readers be
  // tried.
  if (const auto* game = std::any_cast<GameRows>(&rows)) return ReadRows(*game);
  for (const auto& [type, reader] : Readers())
    if (type == rows.type()) return reader(*this, rows);
  // An empty std::any ends here too; Localization::LoadSuccess catches and logs it.
  throw std::bad_any_cast();
}

void LocalizedStringTable::ClearTexts() {
  // Both go together: _ids lists exactly the keys of _texts.
  _texts.clear();
  _ids.clear();
}

const std::vector<std::string>* LocalizedStringTable::Find(std::string_view id) const {
  const auto it = _texts.find(id);
  // The pointer survives later insertions, as map nodes do not move, but not ClearTexts.
  return it == _texts.end() ? nullptr : &it->second;
}

bool LocalizedStringTable::ReadRow(const alder::TypeInfo& type, const void* row) {
  const std::vector<const alder::FieldInfo*> fields = type.AllFields();
  const auto textId = std::find_if(fields.begin(), fields.end(),
                                   [](const alder::FieldInfo* f) { return f->Name() == "TextID"; });
  if (textId == fields.end()) {
    LogCorvid::LogError("无法获取 TextID 属性，请检查对象类型。");
    return false;
  }
  const std::any keyValue = (*textId)->GetValue(row);
  if (IsNone(keyValue)) return false;
  const std::string key = TextOf(keyValue);

  std::string label;
  for (const alder::FieldInfo* field : fields) {
    if (!IsIdName(field->Name())) continue;
    const std::any value = field->GetValue(row);
    if (value.has_value()) label = TextOf(value);
    // Only the first id field counts, even when it has no value.
    break;
  }

  std::vector<std::string> texts;
  for (const alder::FieldInfo* field : fields) {
    if (IsIdName(field->Name()) || field->Name() == "TextID") continue;
    // With fields id, TextID, Chinese, English, the first row makes LanguageList {Chinese,
    // English}, and its texts[1] is the English one.
    if (std::find(LanguageList.begin(), LanguageList.end(), field->Name()) == LanguageList.end())
      LanguageList.push_back(field->Name());
    const std::any value = field->GetValue(row);
    if (IsNone(value)) {
      // Holds the column's place; without it an empty Chinese cell would move the English text to
      // index 0.
      texts.emplace_back();
      LogCorvid::LogConfig("本地化表id：\"<b>" + label + "</b>\"，字段：\"<b>" + key +
                           "</b>\" 的值为空");
    } else {
      texts.push_back(TextOf(value));
    }
  }

  // Tested after the columns were collected, so a refused duplicate can still have added
  // languages.
  if (_texts.contains(key)) {
    LogCorvid::LogError("本地化表id：\"<b>" + label + "</b>\"，字段：\"<b>" + key +
                        "</b>\" 出现重复，请修改。");
    return false;
  }
  _texts.emplace(key, std::move(texts));
  _ids.push_back(key);
  return true;
}

}  // namespace CorvidFramework::Core
