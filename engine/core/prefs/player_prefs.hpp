#pragma once
// Small typed settings that survive restarts: volume, last level, control scheme.
//
// Stored in "<persistentDataPath>/prefs.sqlite", opened on first use. Reads come from memory;
// every Set/Delete is written to the file at once (WAL journal, synchronous=NORMAL), so a
// value survives the process being killed right after the call. Save() folds the journal into
// the main file and reports whether it could: false (logged) when the store lives in memory
// only or not every journal frame reached the main file (another connection still reads an
// older state of it). Thread-safe.
//
// A key holds one type at a time: setting another type replaces it, and a Get of the wrong
// type returns the default. A damaged file is moved aside to "prefs.sqlite.damaged" and the
// game carries on with an empty store.
#include <cstdint>
#include <string>
#include <string_view>

namespace alder {

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, std::int32_t value);
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();

  // Closes the file and forgets the values read from it. The next call opens the store again,
  // in the persistent data folder as it is then.
  static void Close();
  // The file in use, or the one the next call would open.
  static std::string storePath();
};

}  // namespace alder
