/*
 * Registers the three table classes and their row classes with reflection, and keeps the list that
 * lets code holding only a class name make, fill and encode a table. Entry builds one list element
 * per pair of table and row class. Its functions pass tables as std::any and rows as
 * shared_ptr<void>, and cast them back to that pair's types, so the functions of one element
 * belong together: create the table, create and add rows, then encode.
 */
#include "framework/ConfigData/ConfigTableRegistry.hpp"

#include <array>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "framework/ConfigData/ConfigTableCodec.hpp"

// The generated classes register here, beside the list that uses their fields, so that any
// program linking the list (the pack tool too, which links the libraries without
// --whole-archive) has them registered.
ALDER_TYPE(CorvidFramework::CorvidExcelDataClass::Sheet1Item, void,
           "CorvidFramework.CorvidExcelDataClass.Sheet1Item",
           fields(id, name, price, fddfd, aaasd, dfdfd, gggaa));
ALDER_TYPE(CorvidFramework::CorvidExcelDataClass::Sheet1, void,
           "CorvidFramework.CorvidExcelDataClass.Sheet1", fields(Dict));
ALDER_TYPE(CorvidFramework::CorvidExcelDataClass::Sheet2Item, void,
           "CorvidFramework.CorvidExcelDataClass.Sheet2Item",
           fields(id, name, price, fddfd, aaasd, dfdfd, gggaa));
ALDER_TYPE(CorvidFramework::CorvidExcelDataClass::Sheet2, void,
           "CorvidFramework.CorvidExcelDataClass.Sheet2", fields(Dict));
ALDER_TYPE(CorvidFramework::CorvidExcelDataClass::LocalizedStringsItem, void,
           "CorvidFramework.CorvidExcelDataClass.LocalizedStringsItem",
           fields(id, TextID, ChineseSimplified, English));
ALDER_TYPE(CorvidFramework::CorvidExcelDataClass::LocalizedStrings, void,
           "CorvidFramework.CorvidExcelDataClass.LocalizedStrings", fields(Dict));

namespace CorvidFramework::Core {

namespace {

using namespace CorvidExcelDataClass;

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// ConfigTableClass.
template <class Table, class Row>
ConfigTableClass Entry(std::string_view fullName) {
  return ConfigTableClass{
      fullName,
      []() -> const alder::TypeInfo& { return alder::TypeRegistry::Get<Table>(); },
      []() -> const alder::TypeInfo& { return alder::TypeRegistry::Get<Row>(); },
      [] { return std::any(std::make_shared<Table>()); },
      []() -> std::shared_ptr<void> { return std::make_shared<Row>(); },
      [](const std::any& table, int id, const std::shared_ptr<void>& row) {
        // A std::any holding another table class throws std::bad_any_cast, but the cast of the row
        // is unchecked, so the row must come from the same element's createRow. Adding id 3 twice
        // gives true, then false, and the first row stays.
        return std::any_cast<const std::shared_ptr<Table>&>(table)
            ->Dict.emplace(id, std::static_pointer_cast<Row>(row))
            .second;
      },
      [](const std::any& table) {
        return EncodeConfigTable(*std::any_cast<const std::shared_ptr<Table>&>(table));
      },
  };
}

}  // namespace

std::span<const ConfigTableClass> ConfigTableClasses() {
  // Built on the first call and never destroyed before program exit, so spans and element pointers
  // handed out stay usable.
  static const std::array<ConfigTableClass, 3> classes = {
      Entry<Sheet1, Sheet1Item>("CorvidFramework.CorvidExcelDataClass.Sheet1"),
      Entry<Sheet2, Sheet2Item>("CorvidFramework.CorvidExcelDataClass.Sheet2"),
      Entry<LocalizedStrings, LocalizedStringsItem>(
          "CorvidFramework.CorvidExcelDataClass.LocalizedStrings"),
  };
  return classes;
}

const ConfigTableClass* FindConfigTableClass(std::string_view fullName) {
  // The full name must match exactly: "Sheet1" alone finds nothing.
  for (const ConfigTableClass& entry : ConfigTableClasses())
    if (entry.fullName == fullName) return &entry;
  return nullptr;
}

}  // namespace CorvidFramework::Core
