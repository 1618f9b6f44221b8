// StorageManager.SetFloat of one key, next to a prepared SQLite upsert of the same row into a
// file of the same layout and journal settings (the reported time holds both). Counter "ratio"
// (module / plain, goal within 1.2).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/app/application.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/prefs/player_prefs.hpp"
#include "framework/Runtime/Storage/StorageManager.hpp"

namespace {

namespace fs = std::filesystem;

void BM_StorageSetFloat(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  const fs::path folder =
      fs::temp_directory_path() / ("corvid-storage-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "plain");
  alder::Application::SetPersistentDataPath(folder.string());
  alder::PlayerPrefs::Close();
  CorvidFramework::Core::StorageManager storage;
  storage.SetFloat("VolumeMusicKey", 0);

  sqlite3* db = nullptr;
  sqlite3_open((folder / "plain" / "prefs.sqlite").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
               nullptr);
  sqlite3_exec(db,
               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) "
               "WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                     SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);

  // The two writes alternate, so the machine's drift (other work, the disk cache) falls on both.
  using Clock = std::chrono::steady_clock;
  long writes = 0;
  Clock::duration moduleTime{};
  Clock::duration plainTime{};
  for (auto _ : state) {
    const float value = static_cast<float>(writes % 100) / 100;
    const auto start = Clock::now();
    storage.SetFloat("VolumeMusicKey", value);
    const auto between = Clock::now();
    sqlite3_bind_text(upsert, 1, "VolumeMusicKey", -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, "float", 5, SQLITE_STATIC);
    sqlite3_bind_double(upsert, 3, static_cast<double>(value));
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    plainTime += Clock::now() - between;
    moduleTime += between - start;
    ++writes;
  }
  state.counters["ratio"] = static_cast<double>(moduleTime.count()) /
                            static_cast<double>(std::max<Clock::rep>(plainTime.count(), 1));

  sqlite3_finalize(upsert);
  sqlite3_close(db);
  alder::PlayerPrefs::Close();
  fs::remove_all(folder);
}
BENCHMARK(BM_StorageSetFloat);

}  // namespace
