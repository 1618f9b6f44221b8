#pragma once
// The settings module: a stateless front over the engine's preference store (alder::PlayerPrefs)
// for texts, 32-bit integers and floats, booleans (stored as the integers 1 and 0) and whole
// records (stored as their JSON text).
//
//   auto* storage = FCorvid::Storage();
//   storage->SetFloat("VolumeMusicKey", 0.3f);
//   auto language = storage->GetObject<LanguageRecord>("CurrentLanguage", true);  // key "..._<id>"
//
// Every keyed call takes `user`: true appends "_" and the current user id (empty until SetUser)
// to the key. Nothing is cached: each call goes to the store, which writes every change to disk
// at once; Save() folds its journal into the file and says whether it could. An unreadable
// stored record throws out of GetObject (the JSON mapper's error); nothing else is reported
// here. No refresh marker: the module center never ticks it. Main thread only.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/prefs/player_prefs.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

namespace CorvidFramework::Core {

class StorageManager final : public ModuleSingleton<StorageManager>, public IModule {
 public:
  void SetUser(std::string_view id) { _id = id; }
  std::string GetKeywords(std::string_view key, bool user = false) const;

  void SetString(std::string_view key, std::string_view value, bool user = false);
  void SetInt(std::string_view key, std::int32_t value, bool user = false);
  void SetFloat(std::string_view key, float value, bool user = false);
  void SetBool(std::string_view key, bool value, bool user = false);

  std::string GetString(std::string_view key, std::string_view defaultValue = "",
                        bool user = false) const;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0, bool user = false) const;
  float GetFloat(std::string_view key, float defaultValue = 0, bool user = false) const;
  // True only when the stored integer is exactly 1.
  bool GetBool(std::string_view key, bool defaultValue = false, bool user = false) const;

  // The stored record, or T's empty value (an empty pointer, a value-initialised struct) when
  // the key is absent; the JSON reader is not touched then.
  template <class T>
  T GetObject(std::string_view key, bool user = false) const {
    const std::string used = GetKeywords(key, user);
    if (!alder::PlayerPrefs::HasKey(used)) return T{};
    return Util::PlainJson::ToObject<T>(alder::PlayerPrefs::GetString(used));
  }
  template <class T>
  void SetObject(std::string_view key, const T& obj, bool user = false) {
    alder::PlayerPrefs::SetString(GetKeywords(key, user), Util::PlainJson::ToJson(obj));
  }

  void Remove(std::string_view key, bool user = false);
  // False (the store logs why) when the journal could not be folded into the file.
  bool Save();
  // Every key of the store, other modules' and other users' included.
  void Clear();

  void OnInit(const std::any&) override {}
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override { Destroy(); }

 private:
  std::string _id;
};

}  // namespace CorvidFramework::Core
