#pragma once
// The SQLite file behind PlayerPrefs: one table of (key, kind, value), WAL journal, every
// statement prepared once with bound parameters.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/prefs/pref_value.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace alder {

class PrefsDatabase {
 public:
  enum class OpenStatus { Ok, Damaged, Failed };
  struct OpenResult {
    OpenStatus status = OpenStatus::Ok;
    std::string message;  // SQLite's text for what went wrong
  };
  struct Row {
    std::string key;
    PrefValue value;
  };

  PrefsDatabase() = default;
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;
  ~PrefsDatabase() { Close(); }

  // Opens or creates the file, checks it and reads every row into `rows`. Damaged means the
  // file is not a database or fails its integrity check; Failed is anything else (no
  // permission, disk full). Either way the database is closed afterwards.
  OpenResult Open(const std::string& path, std::vector<Row>& rows);
  bool IsOpen() const noexcept { return _db != nullptr; }
  void Close() noexcept;

  // On failure these return false and put SQLite's message in `error`.
  bool Put(std::string_view key, const PrefValue& value, std::string& error);
  bool Erase(std::string_view key, std::string& error);
  bool EraseAll(std::string& error);
  // Moves the write-ahead log into the main file; false when any of it stays behind.
  bool Checkpoint(std::string& error);

 private:
  bool Prepare(const char* sql, sqlite3_stmt** statement);
  bool Step(sqlite3_stmt* statement, std::string& error);
  OpenResult Fail(int code);

  sqlite3* _db = nullptr;
  sqlite3_stmt* _put = nullptr;
  sqlite3_stmt* _erase = nullptr;
  sqlite3_stmt* _eraseAll = nullptr;
};

}  // namespace alder
