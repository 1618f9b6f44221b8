/*
 * Keeps settings in one SQLite table of key, kind and value. Open works through journal mode,
 * integrity check, schema, reading the rows and preparing the write statements; a failure at any
 * step leaves the database closed. Put, Erase and EraseAll then run the prepared statements
 * through Step, which readies them for reuse. While the database is closed they return false and
 * leave the error text alone.
 */
#include "engine/core/prefs/prefs_database.hpp"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace alder {

namespace {

// Written into the file so a later engine can tell which layout it is reading.
constexpr int kFormatVersion = 1;

// value has no declared type, so SQLite keeps each value in the storage class it was bound with;
// kind records which C++ type to read back.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
    "  value"
    ") WITHOUT ROWID";

// A default string_view has no data pointer, which SQLite would bind as NULL.
const char* TextOf(std::string_view text) noexcept { return text.data() ? text.data() : ""; }

// Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int code) noexcept {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The view points into SQLite's memory and ends with the next step or finalize, so copy what must
// last. The text is fetched before its size, so that the byte count matches the UTF-8 form.
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string_view(text,
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string_view{};
}

// A row from a file someone edited by hand may not fit; such rows are left out.
bool ReadValue(sqlite3_stmt* statement, PrefValue& out) {
  const std::string_view kind = ColumnText(statement, 1);
  const int storage = sqlite3_column_type(statement, 2);
  if (kind == "int") {
    if (storage != SQLITE_INTEGER) return false;
    const sqlite3_int64 v = sqlite3_column_int64(statement, 2);
    // SQLite integers have 64 bits. A stored 2147483648 is refused here, where a bare cast would
    // turn it into another number.
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
      return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  // Other storage classes are converted, not refused: an integer 2 under this kind reads as 2.0.
  if (kind == "float") {
    // SQLite stores NaN as NULL.
    if (storage == SQLITE_NULL)
      out = std::numeric_limits<float>::quiet_NaN();
    else
      out = static_cast<float>(sqlite3_column_double(statement, 2));
    return true;
  }
  if (kind == "string") {
    out = std::string(ColumnText(statement, 2));
    return true;
  }
  return false;
}

}  // namespace

// The message belongs to the connection, so the result is built before Close.
PrefsDatabase::OpenResult PrefsDatabase::Fail(int code) {
  OpenResult result{IsDamage(code) ? OpenStatus::Damaged : OpenStatus::Failed,
                    _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code)};
  Close();
  return result;
}

PrefsDatabase::OpenResult PrefsDatabase::Open(const std::string& path, std::vector<Row>& rows) {
  Close();
  rows.clear();
  int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Even a failed open usually hands back a connection, which carries the message and must still
  // be closed. Fail does both.
  if (rc != SQLITE_OK) return Fail(rc);
  sqlite3_extended_result_codes(_db, 1);
  // Another copy of the game may hold the file for a moment.
  sqlite3_busy_timeout(_db, 2000);

  // The first statements read the header, so a file that is not a database fails here.
  if ((rc = sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return Fail(rc);
  if ((rc = sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return Fail(rc);

  // A truncated or overwritten file can have a valid header; the check walks every page.
  sqlite3_stmt* check = nullptr;
  if ((rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK)
    return Fail(rc);
  rc = sqlite3_step(check);
  // A sound file gives a single row reading "ok"; otherwise the rows describe problems. The text
  // has to be compared before finalize frees it.
  const bool healthy = rc == SQLITE_ROW && ColumnText(check, 0) == "ok";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail(rc);
  // The check itself ran without an error code here, so the Damaged status is set directly instead
  // of through Fail.
  if (!healthy) {
    Close();
    return {OpenStatus::Damaged, sqlite3_errstr(SQLITE_CORRUPT)};
  }

  if ((rc = sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc);
  const std::string version = "PRAGMA user_version=" + std::to_string(kFormatVersion);
  if ((rc = sqlite3_exec(_db, version.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
    return Fail(rc);

  sqlite3_stmt* select = nullptr;
  if ((rc = sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr)) !=
      SQLITE_OK)
    return Fail(rc);
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    Row row{std::string(ColumnText(select, 0)), 0};
    if (ReadValue(select, row.value)) rows.push_back(std::move(row));
  }
  sqlite3_finalize(select);
  // Anything but SQLITE_DONE means reading broke off early. The rows so far are dropped, so the
  // caller never mistakes part of a store for the whole.
  if (rc != SQLITE_DONE) {
    rows.clear();
    return Fail(rc);
  }

  // Preparing needs the table to exist, so this follows the schema step. REPLACE overwrites kind
  // along with value, which lets a key change its type.
  if (!Prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", &_put) ||
      !Prepare("DELETE FROM prefs WHERE key = ?1", &_erase) ||
      !Prepare("DELETE FROM prefs", &_eraseAll)) {
    rows.clear();
    return Fail(sqlite3_errcode(_db));
  }
  return {};
}

// Works on a partly opened or already closed database: finalize accepts null, and the pointers are
// nulled so that a second call does nothing.
void PrefsDatabase::Close() noexcept {
  for (sqlite3_stmt** statement : {&_put, &_erase, &_eraseAll}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

bool PrefsDatabase::Prepare(const char* sql, sqlite3_stmt** statement) {
  // The persistent flag tells SQLite that the statement will be kept and reused for a long time.
  return sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
         SQLITE_OK;
}

bool PrefsDatabase::Step(sqlite3_stmt* statement, std::string& error) {
  const int rc = sqlite3_step(statement);
  const bool ok = rc == SQLITE_DONE;
  // Read before the reset below, while the message still belongs to this step.
  if (!ok) error = sqlite3_errmsg(_db);
  sqlite3_reset(statement);
  // Drops the pointers to the caller's text, which are not valid after the call returns.
  sqlite3_clear_bindings(statement);
  return ok;
}

bool PrefsDatabase::Put(std::string_view key, const PrefValue& value, std::string& error) {
  if (!_db) return false;
  // SQLITE_STATIC makes SQLite use the caller's bytes without copying them. That holds because
  // Step runs and clears the bindings before Put returns.
  sqlite3_bind_text(_put, 1, TextOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    sqlite3_bind_text(_put, 2, "int", 3, SQLITE_STATIC);
    sqlite3_bind_int(_put, 3, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_text(_put, 2, "float", 5, SQLITE_STATIC);
    // NULL under kind "float" is what ReadValue turns back into NaN. Other floats widen to double
    // exactly, so they read back unchanged.
    if (std::isnan(*f))
      sqlite3_bind_null(_put, 3);
    else
      sqlite3_bind_double(_put, 3, static_cast<double>(*f));
  } else {
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_text(_put, 2, "string", 6, SQLITE_STATIC);
    sqlite3_bind_text(_put, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  return Step(_put, error);
}

bool PrefsDatabase::Erase(std::string_view key, std::string& error) {
  if (!_db) return false;
  sqlite3_bind_text(_erase, 1, TextOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
  return Step(_erase, error);
}

bool PrefsDatabase::EraseAll(std::string& error) {
  if (!_db) return false;
  return Step(_eraseAll, error);
}

bool PrefsDatabase::Checkpoint(std::string& error) {
  if (!_db) return false;
  int logFrames = 0;
  int copiedFrames = 0;
  // Passive mode copies what it can without waiting for other connections. With 10 frames in the
  // journal and 7 copied, the call succeeds but Checkpoint reports false. Outside WAL mode both
  // counts are -1, which passes as done.
  const int rc =
      sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(_db);
    return false;
  }
  // A passive checkpoint stops, without an error, at the oldest state a reader still uses.
  if (copiedFrames < logFrames) {
    error = "a reader holds part of the journal";
    return false;
  }
  return true;
}

}  // namespace alder
