#pragma once
// The config-table module: the game's three tables, loaded from the table assets "Sheet1",
// "Sheet2" and "LocalizedStrings" through the asset module, and looked up by id.
//
//   auto* config = ModuleCenter::CreateModule<CorvidDataManager>();
//   config->LoadAll();                                   // blocking
//   config->LoadAllAsyncCallback([] { StartGame(); });   // or as a routine on the task host
//   if (auto row = config->GetSheet1ByID(3)) Use(row->name);
//
// Reached by name too (Util::Assembly::InvokeMethod("CorvidDataManager", ...)) for
// RuntimeLoadAll, LoadLocalizedStrings and GetLocalizedStrings: the run-time spreadsheet import
// and the localization module hold no compile-time link to it.
//
// Tables are shared: a row or a map handed out stays valid, and keeps its values, after a
// later load replaces the table. A table not loaded (yet, or whose asset was missing) reads as
// an empty one: lookups by id log the missing id and give null, the maps are empty.
//
// Every routine form calls its callback exactly once: with null for a table whose asset is
// missing or unreadable (the reason of an unreadable one is logged as an exception), and the
// completion callbacks also when tables were missing. Main thread only.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/routine/routine.hpp"
#include "framework/ConfigData/ConfigTableRegistry.hpp"
#include "framework/ConfigData/LocalizedStrings.hpp"
#include "framework/ConfigData/Sheet1.hpp"
#include "framework/ConfigData/Sheet2.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace CorvidFramework::Core {

class CorvidDataManager final : public ModuleSingleton<CorvidDataManager>, public IModule {
 public:
  using Sheet1 = CorvidExcelDataClass::Sheet1;
  using Sheet2 = CorvidExcelDataClass::Sheet2;
  using LocalizedStrings = CorvidExcelDataClass::LocalizedStrings;
  using Sheet1Dict = decltype(Sheet1::Dict);
  using Sheet2Dict = decltype(Sheet2::Dict);
  using LocalizedStringsDict = decltype(LocalizedStrings::Dict);
  template <class T>
  using OnTableLoaded = alder::Action<std::shared_ptr<T>>;

  CorvidDataManager() = default;

  std::shared_ptr<Sheet1> p_Sheet1;
  std::shared_ptr<Sheet2> p_Sheet2;
  std::shared_ptr<LocalizedStrings> p_LocalizedStrings;

  // A missing id logs "找不到id： {id} ，配置表： Sheet1" as an error and gives null.
  std::shared_ptr<CorvidExcelDataClass::Sheet1Item> GetSheet1ByID(int id);
  Sheet1Dict GetSheet1();
  std::shared_ptr<CorvidExcelDataClass::Sheet2Item> GetSheet2ByID(int id);
  Sheet2Dict GetSheet2();
  std::shared_ptr<CorvidExcelDataClass::LocalizedStringsItem> GetLocalizedStringsByID(int id);
  LocalizedStringsDict GetLocalizedStrings();

  // Blocking load of one table asset; null when there is none. The asset is unloaded from the
  // asset module right after, so the next load reads it again. Unreadable bytes throw
  // alder::FormatException, a table of another class alder::InvalidCastException.
  // T is Sheet1, Sheet2 or LocalizedStrings.
  template <class T>
  std::shared_ptr<T> Load(const std::string& name);
  // The routine form: loads the asset through the asset module's routine and calls `callback`
  // with the table, or with null (see above).
  template <class T>
  alder::Routine LoadAsync(std::string name, OnTableLoaded<T> callback);

  void LoadAll();
  void LoadLocalizedStrings();
  void LoadLocalizedStringsCallback(alder::Action<> onLoadComplete);
  alder::Routine LoadLocalizedStringsIEnumerator(alder::Action<> onLoadComplete);
  // The three table routines, in order, without a completion call: for a caller that runs each.
  std::vector<alder::Routine> LoadAllAsync();
  void LoadAllAsyncCallback(alder::Action<> onLoadComplete);
  alder::Routine LoadAllAsyncIEnumerator(alder::Action<> onLoadComplete);

  // Replaces the three tables from a map of sheet name to table object. All three names must be
  // in the map, else alder::KeyNotFoundException and no table is replaced; an entry that is not
  // a table of its name's class (or is empty) leaves that table unloaded.
  void RuntimeLoadAll(const ConfigTableMap& objs);

  void OnInit(const std::any&) override {}
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override { Destroy(); }
};

extern template std::shared_ptr<CorvidExcelDataClass::Sheet1> CorvidDataManager::Load(
    const std::string&);
extern template std::shared_ptr<CorvidExcelDataClass::Sheet2> CorvidDataManager::Load(
    const std::string&);
extern template std::shared_ptr<CorvidExcelDataClass::LocalizedStrings> CorvidDataManager::Load(
    const std::string&);
extern template alder::Routine CorvidDataManager::LoadAsync(
    std::string, OnTableLoaded<CorvidExcelDataClass::Sheet1>);
extern template alder::Routine CorvidDataManager::LoadAsync(
    std::string, OnTableLoaded<CorvidExcelDataClass::Sheet2>);
extern template alder::Routine CorvidDataManager::LoadAsync(
    std::string, OnTableLoaded<CorvidExcelDataClass::LocalizedStrings>);

}  // namespace CorvidFramework::Core
