/*
 * Serves typed settings from an in-memory map backed by a SQLite file. Reads, writes and Save go
 * through Opened, which takes the store's mutex and loads the file on first use. Writers change
 * both the map and the file, and a failed file write leaves the map changed. Close returns the
 * store to its unopened state, so the next such call loads it again.
 */
#include "engine/core/prefs/player_prefs.hpp"

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/core/app/application.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/prefs/pref_value.hpp"
#include "engine/core/prefs/prefs_database.hpp"

namespace alder {

namespace {

constexpr const char* kFileName = "prefs.sqlite";

// The mutex guards all the other fields. opened says that opening was tried, not that it worked;
// database.IsOpen() tells whether writes reach the file.
struct Store {
  std::mutex mutex;
  bool opened = false;
  std::string path;
  PrefsDatabase database;  // closed when the file could not be used: values then live in memory
  // The transparent comparator lets find and contains take a string_view without building a
  // std::string.
  std::map<std::string, PrefValue, std::less<>> values;
};

Store& store() {
  // Kept alive past static destruction; the closer below still shuts the file cleanly.
  static Store* const instance = new Store;
  return *instance;
}

struct CloseAtExit {
  ~CloseAtExit() { PlayerPrefs::Close(); }
};

std::string DefaultPath() { return Application::persistentDataPath() + "/" + kFileName; }

// Moves the damaged file and its journal out of the way so a fresh store can be made. The
// old file is kept for a look; a second incident replaces the first.
bool MoveAside(const std::string& path, std::string& error) {
  std::error_code ec;
  // SQLite rebuilds this index from the journal, so it is deleted, not kept.
  std::filesystem::remove(path + "-shm", ec);
  if (std::filesystem::exists(path + "-wal", ec))
    std::filesystem::rename(path + "-wal", path + ".damaged-wal", ec);
  // Only the rename of the main file decides the result; trouble with the side files is forgotten
  // here.
  ec.clear();
  std::filesystem::rename(path, path + ".damaged", ec);
  if (!ec) return true;
  error = ec.message();
  return false;
}

void Load(Store& s, std::vector<PrefsDatabase::Row>& rows) {
  s.values.clear();
  for (auto& row : rows) s.values.insert_or_assign(std::move(row.key), std::move(row.value));
}

// Opens the store if needed. Messages go to `errors` and are logged once the store's lock is
// released, so a log handler may use PlayerPrefs itself.
Store& Opened(std::unique_lock<std::mutex>& lock, std::vector<std::string>& errors) {
  // Created by the first call that needs the store, so the file is closed at exit only if
  // something used it.
  static CloseAtExit closer;
  Store& s = store();
  // The caller's lock takes over the mutex and still holds it on return. Keep it alive for as long
  // as the returned Store is used.
  lock = std::unique_lock(s.mutex);
  if (s.opened) return s;

  // Reading the folder may log; do it without the lock, then check nobody opened meanwhile.
  lock.unlock();
  std::string path = DefaultPath();
  lock.lock();
  if (s.opened) return s;
  // Set before the attempt, so a store that fails to open is not tried again on each call. Close
  // is what allows another try.
  s.opened = true;
  s.path = std::move(path);
  s.values.clear();

  std::vector<PrefsDatabase::Row> rows;
  PrefsDatabase::OpenResult result = s.database.Open(s.path, rows);
  // Only damage leads to moving the file. A store that merely failed to open stays where it is,
  // since its contents may be intact.
  if (result.status == PrefsDatabase::OpenStatus::Damaged) {
    errors.push_back(
        fmt::format("PlayerPrefs: the store at {} is damaged ({}); starting with an empty store",
                    s.path, result.message));
    std::string moveError;
    // A failed Open has already closed the database, so the file is free to be renamed. There is
    // one retry, and its result falls through to the check below.
    if (MoveAside(s.path, moveError)) {
      result = s.database.Open(s.path, rows);
    } else {
      result = {PrefsDatabase::OpenStatus::Failed,
                "could not move the damaged file aside: " + moveError};
    }
  }
  if (result.status != PrefsDatabase::OpenStatus::Ok) {
    errors.push_back(fmt::format(
        "PlayerPrefs: could not open the store at {} ({}); values will be kept in memory only",
        s.path, result.message));
    return s;
  }
  Load(s, rows);
  return s;
}

void LogAll(const std::vector<std::string>& errors) {
  for (const auto& error : errors) Debug::LogError(error);
}

void Set(std::string_view key, PrefValue value) {
  std::vector<std::string> errors;
  {
    std::unique_lock<std::mutex> lock;
    Store& s = Opened(lock, errors);
    std::string error;
    // Put has to run before the value is moved into the map below; in the other order it would
    // save a moved-from value.
    if (s.database.IsOpen() && !s.database.Put(key, value, error))
      errors.push_back(
          fmt::format("PlayerPrefs: could not save \"{}\" to {} ({})", key, s.path, error));
    auto it = s.values.find(key);
    if (it != s.values.end())
      it->second = std::move(value);
    else
      s.values.emplace(std::string(key), std::move(value));
  }
  LogAll(errors);
}

// A value of another type counts as absent: after SetInt("volume", 3), GetFloat("volume", 0.5f)
// gives 0.5, not 3. The result is copied out under the lock, so later writes cannot affect it.
template <class T, class D>
T Get(std::string_view key, D&& defaultValue) {
  std::vector<std::string> errors;
  T result;
  {
    std::unique_lock<std::mutex> lock;
    Store& s = Opened(lock, errors);
    auto it = s.values.find(key);
    const T* stored = it != s.values.end() ? std::get_if<T>(&it->second) : nullptr;
    result = stored ? *stored : T(std::forward<D>(defaultValue));
  }
  LogAll(errors);
  return result;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Get<std::int32_t>(key, defaultValue);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Get<float>(key, defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  // Makes an owned copy, because the map keeps the value after the caller's view may be gone.
  Set(key, std::string(value));
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Get<std::string>(key, defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  std::vector<std::string> errors;
  bool found;
  {
    std::unique_lock<std::mutex> lock;
    found = Opened(lock, errors).values.contains(key);
  }
  LogAll(errors);
  return found;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  std::vector<std::string> errors;
  {
    std::unique_lock<std::mutex> lock;
    Store& s = Opened(lock, errors);
    auto it = s.values.find(key);
    // A key that is not in the map causes no file write.
    if (it != s.values.end()) {
      s.values.erase(it);
      std::string error;
      if (s.database.IsOpen() && !s.database.Erase(key, error))
        errors.push_back(
            fmt::format("PlayerPrefs: could not delete \"{}\" from {} ({})", key, s.path, error));
    }
  }
  LogAll(errors);
}

void PlayerPrefs::DeleteAll() {
  std::vector<std::string> errors;
  {
    std::unique_lock<std::mutex> lock;
    Store& s = Opened(lock, errors);
    // The file is cleared even if the map is empty, which also removes rows that were left out
    // while loading.
    s.values.clear();
    std::string error;
    if (s.database.IsOpen() && !s.database.EraseAll(error))
      errors.push_back(fmt::format("PlayerPrefs: could not clear {} ({})", s.path, error));
  }
  LogAll(errors);
}

bool PlayerPrefs::Save() {
  std::vector<std::string> errors;
  {
    std::unique_lock<std::mutex> lock;
    Store& s = Opened(lock, errors);
    std::string error;
    if (!s.database.IsOpen())
      errors.push_back(fmt::format(
          "PlayerPrefs: could not save {} (the store is not open; values live in memory only)",
          s.path));
    else if (!s.database.Checkpoint(error))
      errors.push_back(fmt::format("PlayerPrefs: could not save {} ({})", s.path, error));
  }
  LogAll(errors);
  // Any message collected above, from opening or from the checkpoint, makes the result false.
  return errors.empty();
}

// Values that lived only in memory are lost here. Clearing opened is what makes the next call read
// the file again.
void PlayerPrefs::Close() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.database.Close();
  s.values.clear();
  s.opened = false;
  s.path.clear();
}

std::string PlayerPrefs::storePath() {
  {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // path has meaning only while opened is true. Otherwise the folder is looked up after the lock
    // is released, since that may log.
    if (s.opened) return s.path;
  }
  return DefaultPath();
}

}  // namespace alder
