/*
 * Turns each keyed read, write or delete into one PlayerPrefs call, after settling which key text
 * the store sees. The setters, getters and Remove hand their store call as a lambda to WithKey,
 * which runs it once with the caller's key or the per-user text from GetKeywords. That text uses
 * _id as it stands at the call, so a change of user redirects later per-user calls and leaves
 * earlier entries under their old keys. Save and Clear take no key and go straight to the store.
 */
#include "framework/Runtime/Storage/StorageManager.hpp"

#include "engine/core/reflection/reflect.hpp"

ALDER_TYPE(CorvidFramework::Core::StorageManager, void, "CorvidFramework.Core.StorageManager",
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

using alder::PlayerPrefs;

namespace {
// The plain key is passed as it is; only a per-user key needs a text of its own.
template <class F>
decltype(auto) WithKey(const StorageManager& storage, std::string_view key, bool user, F&& use) {
  if (!user) return use(key);
  // A named local keeps the text alive while the callback runs; the view passed on points into it
  // and must not be kept afterwards.
  const std::string used = storage.GetKeywords(key, true);
  return use(std::string_view(used));
}
}  // namespace

std::string StorageManager::GetKeywords(std::string_view key, bool user) const {
  std::string used(key);
  if (user) {
    // With _id "42", "Volume" becomes "Volume_42"; with an empty _id it becomes "Volume_", still a
    // different entry from plain "Volume".
    used += '_';
    used += _id;
  }
  return used;
}

void StorageManager::SetString(std::string_view key, std::string_view value, bool user) {
  WithKey(*this, key, user, [&](std::string_view k) { PlayerPrefs::SetString(k, value); });
}
void StorageManager::SetInt(std::string_view key, std::int32_t value, bool user) {
  WithKey(*this, key, user, [&](std::string_view k) { PlayerPrefs::SetInt(k, value); });
}
void StorageManager::SetFloat(std::string_view key, float value, bool user) {
  WithKey(*this, key, user, [&](std::string_view k) { PlayerPrefs::SetFloat(k, value); });
}
void StorageManager::SetBool(std::string_view key, bool value, bool user) {
  WithKey(*this, key, user, [&](std::string_view k) { PlayerPrefs::SetInt(k, value ? 1 : 0); });
}

std::string StorageManager::GetString(std::string_view key, std::string_view defaultValue,
                                      bool user) const {
  return WithKey(*this, key, user,
                 [&](std::string_view k) { return PlayerPrefs::GetString(k, defaultValue); });
}
std::int32_t StorageManager::GetInt(std::string_view key, std::int32_t defaultValue,
                                    bool user) const {
  return WithKey(*this, key, user,
                 [&](std::string_view k) { return PlayerPrefs::GetInt(k, defaultValue); });
}
float StorageManager::GetFloat(std::string_view key, float defaultValue, bool user) const {
  return WithKey(*this, key, user,
                 [&](std::string_view k) { return PlayerPrefs::GetFloat(k, defaultValue); });
}
bool StorageManager::GetBool(std::string_view key, bool defaultValue, bool user) const {
  return WithKey(*this, key, user, [&](std::string_view k) {
    // The default goes in as 1 or 0, so an absent key compares back to it; a stored 2 reads as
    // false even when the default is true.
    return PlayerPrefs::GetInt(k, defaultValue ? 1 : 0) == 1;
  });
}

void StorageManager::Remove(std::string_view key, bool user) {
  WithKey(*this, key, user, [](std::string_view k) { PlayerPrefs::DeleteKey(k); });
}
bool StorageManager::Save() { return PlayerPrefs::Save(); }
void StorageManager::Clear() { PlayerPrefs::DeleteAll(); }

}  // namespace CorvidFramework::Core
