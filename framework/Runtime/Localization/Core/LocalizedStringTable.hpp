#pragma once
// The localized texts read from the config table "LocalizedStrings": per text id, the texts of
// every language column in the row type's field order, and the language columns in the order
// first seen. A row is read through the names of its registered fields: "TextID" is the key,
// a field named "id" in any letter case labels the row in messages, every other field is a
// language.
//
//   LocalizedStringTable table;
//   table.ReadRows(config->GetLocalizedStrings());
//   table.Find("UI_Start")->at(table.IndexOf("English"));
//
// A row without "TextID" is refused ("无法获取 TextID 属性，请检查对象类型。"); an empty TextID is
// skipped silently; an empty cell is kept as the empty text, with a configuration line; a
// repeated id keeps the first row's texts, with an error line. Main thread only.
#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/reflection/type_registry.hpp"

namespace CorvidFramework::Core {

class LocalizedStringTable {
 public:
  // Keeps LanguageList (a later read adds new columns to it).
  void ClearTexts();
  template <class Row>
  int ReadRows(const std::map<int, std::shared_ptr<Row>>& rows) {
    const alder::TypeInfo& type = alder::TypeRegistry::Get<Row>();
    int added = 0;
    for (const auto& [id, row] : rows)
      if (row && ReadRow(type, row.get())) ++added;
    return added;
  }
  // A row map handed over as a value, as the config module's late call gives it: the game's
  // (LocalizedStringsItem rows) or one of a row type made known with AcceptRows. Anything else
  // throws std::bad_any_cast.
  int ReadRows(const std::any& rows);
  // Makes a map of Row (a registered type) readable by the form above.
  template <class Row>
  static void AcceptRows() {
    AddRowsReader(typeid(std::map<int, std::shared_ptr<Row>>), [](LocalizedStringTable& table,
                                                                  const std::any& rows) {
      return table.ReadRows(*std::any_cast<std::map<int, std::shared_ptr<Row>>>(&rows));
    });
  }
  // One row of the registered type; whether it was added.
  bool ReadRow(const alder::TypeInfo& type, const void* row);

  bool Has(std::string_view id) const { return _texts.contains(id); }
  const std::vector<std::string>* Find(std::string_view id) const;
  bool Empty() const noexcept { return _texts.empty(); }
  // In the order the ids were added.
  const std::vector<std::string>& Ids() const noexcept { return _ids; }

  std::vector<std::string> LanguageList;

 private:
  using RowsReader = int (*)(LocalizedStringTable&, const std::any&);
  static void AddRowsReader(std::type_index type, RowsReader reader);
  static std::vector<std::pair<std::type_index, RowsReader>>& Readers();

  // Looked up by a view of the id: a lookup makes no text of its own. Deliberately not
  // noexcept: libstdc++ then keeps each node's hash, as it does for std::hash<std::string>, and
  // a lookup compares hashes along the bucket instead of hashing every key it passes.
  struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
  };
  std::unordered_map<std::string, std::vector<std::string>, IdHash, std::equal_to<>> _texts;
  std::vector<std::string> _ids;
};

}  // namespace CorvidFramework::Core
