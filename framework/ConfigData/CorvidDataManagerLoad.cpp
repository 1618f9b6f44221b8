// Loading the tables through the asset module, blocking and as routines.
#include <span>

#include "engine/assets/text_asset.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "framework/ConfigData/ConfigTableCodec.hpp"
#include "framework/ConfigData/CorvidDataManager.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Core {

namespace {

// The name of the table class a decoded table holds, for the wrong-class message.
std::string HeldClassName(const std::any& table) {
  // The pointer form of any_cast serves as a type test. The last class is assumed rather than
  // tested, so a fourth table class would need its own test here to be named correctly in the
  // message.
  if (std::any_cast<std::shared_ptr<CorvidExcelDataClass::Sheet1>>(&table))
    return alder::TypeRegistry::Get<CorvidExcelDataClass::Sheet1>().FullName();
  if (std::any_cast<std::shared_ptr<CorvidExcelDataClass::Sheet2>>(&table))
    return alder::TypeRegistry::Get<CorvidExcelDataClass::Sheet2>().FullName();
  return alder::TypeRegistry::Get<CorvidExcelDataClass::LocalizedStrings>().FullName();
}

// Decodes first and compares classes afterwards, so malformed bytes fail in DecodeConfigTable and
// only a well-formed table of another class reaches the throw below.
template <class T>
std::shared_ptr<T> DecodeAs(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  std::any table = DecodeConfigTable(std::span<const std::uint8_t>(bytes));
  if (auto* typed = std::any_cast<std::shared_ptr<T>>(&table)) return *typed;
  throw alder::InvalidCastException("Config table asset '" + name + "' holds " +
                                    HeldClassName(table) + ", not " +
                                    alder::TypeRegistry::Get<T>().FullName() + ".");
}

// The asset's bytes, taken before the asset is unloaded from the asset module.
std::vector<std::uint8_t> TakeBytes(AssetManager& assets, alder::TextAsset& asset,
                                    const std::string& name) {
  // A copy owned by this function, so that decoding does not depend on the asset once it is
  // unloaded.
  std::vector<std::uint8_t> bytes = asset.bytes();
  // Runs before decoding, so an asset whose bytes turn out unreadable is unloaded as well.
  assets.Unload(name, false);
  return bytes;
}

}  // namespace

template <class T>
std::shared_ptr<T> CorvidDataManager::Load(const std::string& name) {
  AssetManager* assets = AssetManager::Instance();
  // Without an asset module the result is null, the same as for a missing asset; exceptions from
  // DecodeAs pass on to the caller.
  if (!assets) return nullptr;
  alder::TextAsset* asset = assets->Load<alder::TextAsset>(name);
  if (!asset) return nullptr;
  return DecodeAs<T>(TakeBytes(*assets, *asset, name), name);
}

// The name and callback are taken by value because they must live in the coroutine's frame while
// it is suspended; a reference to a caller's temporary would dangle.
template <class T>
alder::Routine CorvidDataManager::LoadAsync(std::string name, OnTableLoaded<T> callback) {
  // Stays null on each path that fails, so the single call at the end reports both outcomes.
  std::shared_ptr<T> table;
  if (AssetManager* assets = AssetManager::Instance()) {
    co_yield assets->LoadAsyncCoroutine<alder::TextAsset>(name);
    // The module may have gone while the routine waited.
    assets = AssetManager::Instance();
    // The loaded asset is fetched by name after the wait, from the instance just looked up again,
    // not from the pointer held before it.
    alder::TextAsset* asset = assets ? assets->GetAssetObject<alder::TextAsset>(name) : nullptr;
    if (asset) {
      try {
        table = DecodeAs<T>(TakeBytes(*assets, *asset, name), name);
      } catch (const std::exception& e) {
        // The routine has no caller to throw to; the callback still hears that there is no table.
        LogCorvid::LogException(e);
      }
    }
  }
  // Outside the try block, so an exception thrown by the callback is not logged as a failed
  // decode.
  if (callback) callback(table);
}

// The template bodies are visible only in this source, and the header declares these
// instantiations extern. Another table class needs a line both here and there, or its callers will
// not link.
template std::shared_ptr<CorvidExcelDataClass::Sheet1> CorvidDataManager::Load(const std::string&);
template std::shared_ptr<CorvidExcelDataClass::Sheet2> CorvidDataManager::Load(const std::string&);
template std::shared_ptr<CorvidExcelDataClass::LocalizedStrings> CorvidDataManager::Load(
    const std::string&);
template alder::Routine CorvidDataManager::LoadAsync(std::string,
                                                     OnTableLoaded<CorvidExcelDataClass::Sheet1>);
template alder::Routine CorvidDataManager::LoadAsync(std::string,
                                                     OnTableLoaded<CorvidExcelDataClass::Sheet2>);
template alder::Routine CorvidDataManager::LoadAsync(
    std::string, OnTableLoaded<CorvidExcelDataClass::LocalizedStrings>);

// Each result is stored as it comes, so a missing asset clears that table. An exception stops the
// sequence: if Sheet2 is unreadable, Sheet1 is already the new table while the other two keep
// their old values.
void CorvidDataManager::LoadAll() {
  p_Sheet1 = Load<Sheet1>("Sheet1");
  p_Sheet2 = Load<Sheet2>("Sheet2");
  p_LocalizedStrings = Load<LocalizedStrings>("LocalizedStrings");
}

void CorvidDataManager::LoadLocalizedStrings() {
  p_LocalizedStrings = Load<LocalizedStrings>("LocalizedStrings");
}

void CorvidDataManager::LoadLocalizedStringsCallback(alder::Action<> onLoadComplete) {
  Util::Alder::StartCoroutine(LoadLocalizedStringsIEnumerator(std::move(onLoadComplete)));
}

alder::Routine CorvidDataManager::LoadLocalizedStringsIEnumerator(alder::Action<> onLoadComplete) {
  co_yield LoadAsync<LocalizedStrings>("LocalizedStrings",
                                       [this](std::shared_ptr<LocalizedStrings> table) {
                                         // Null leaves the current table in place, unlike the
                                         // blocking load, which stores it. The lambda holds a raw
                                         // this, so the module must still exist when the load
                                         // finishes.
                                         if (table) p_LocalizedStrings = std::move(table);
                                       });
  if (onLoadComplete) onLoadComplete();
}

// Each routine stores its own table and skips a null one, so one failed load does not affect the
// other two tables.
std::vector<alder::Routine> CorvidDataManager::LoadAllAsync() {
  std::vector<alder::Routine> routines;
  routines.push_back(LoadAsync<Sheet1>("Sheet1", [this](std::shared_ptr<Sheet1> table) {
    if (table) p_Sheet1 = std::move(table);
  }));
  routines.push_back(LoadAsync<Sheet2>("Sheet2", [this](std::shared_ptr<Sheet2> table) {
    if (table) p_Sheet2 = std::move(table);
  }));
  routines.push_back(LoadAsync<LocalizedStrings>("LocalizedStrings",
                                                 [this](std::shared_ptr<LocalizedStrings> table) {
                                                   if (table) p_LocalizedStrings = std::move(table);
                                                 }));
  return routines;
}

void CorvidDataManager::LoadAllAsyncCallback(alder::Action<> onLoadComplete) {
  Util::Alder::StartCoroutine(LoadAllAsyncIEnumerator(std::move(onLoadComplete)));
}

alder::Routine CorvidDataManager::LoadAllAsyncIEnumerator(alder::Action<> onLoadComplete) {
  // The loop keeps the returned vector alive across the suspensions. Each routine is moved out as
  // its turn comes, so Sheet1 is yielded first, then Sheet2, then LocalizedStrings, and the
  // completion call follows the last.
  for (alder::Routine& routine : LoadAllAsync()) co_yield std::move(routine);
  if (onLoadComplete) onLoadComplete();
}

}  // namespace CorvidFramework::Core
