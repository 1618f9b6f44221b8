/*
 * Checks that typed values written through the static PlayerPrefs calls come back unchanged from
 * an SQLite file, and what happens when that file is damaged, blocked or being read by another
 * connection. The store is shared by the whole process: the first call after Close opens it under
 * the current persistent folder, so a test switches folders by closing and setting a new path
 * before it touches a key. Store and ExpectStored carry one variant value through the matching
 * setter and then through the three getters. Reads before Restart may be served from memory; reads
 * after it have to come from disk.
 */
#include "engine/core/prefs/player_prefs.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/app/application.hpp"
#include "tests/support/log_capture.hpp"

namespace alder {
namespace {

namespace fs = std::filesystem;

// Each test gets its own persistent folder, so stores never leak between tests.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  // Closing comes first because a store left open would still hold files in a folder about to be
  // removed or replaced. The folder is named after the running test, and remove_all clears what an
  // earlier run of the same test left there. ALDER_PERSISTENT_DATA must be set in the environment.
  void SetUp() override {
    PlayerPrefs::Close();
    folder = fs::path(std::getenv("ALDER_PERSISTENT_DATA")) / "prefs" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    Application::SetPersistentDataPath(folder.string());
  }
  // The store is closed while the test's path is still in force, and only then is the application
  // state reset.
  void TearDown() override {
    PlayerPrefs::Close();
    Application::ResetForTests();
  }
  // Drops everything in memory; the next call reads the file again, as a new process would.
  static void Restart() { PlayerPrefs::Close(); }
  fs::path storeFile() const { return folder / "prefs.sqlite"; }

  fs::path folder;
};

using Value = std::variant<std::int32_t, float, std::string>;

// Picks the setter from the alternative the variant holds, so the type of the entry alone decides
// how it is stored. Once int and float are ruled out only the string is left, and std::get cannot
// throw.
void Store(const std::string& key, const Value& value) {
  if (auto* i = std::get_if<std::int32_t>(&value))
    PlayerPrefs::SetInt(key, *i);
  else if (auto* f = std::get_if<float>(&value))
    PlayerPrefs::SetFloat(key, *f);
  else
    PlayerPrefs::SetString(key, std::get<std::string>(value));
}

// Reads the key as all three types, with defaults no stored value uses.
void ExpectStored(const std::string& key, const Value& value) {
  SCOPED_TRACE("key " + key);
  constexpr std::int32_t kIntDefault = -777;
  constexpr float kFloatDefault = -7.5f;
  const std::string kStringDefault = "<default>";
  EXPECT_TRUE(PlayerPrefs::HasKey(key));
  const auto* i = std::get_if<std::int32_t>(&value);
  const auto* f = std::get_if<float>(&value);
  const auto* s = std::get_if<std::string>(&value);
  // Only the getter of the stored type may return the value; the other two must fall back to their
  // defaults. For an int 0 that means GetInt gives 0, GetString gives "<default>" and GetFloat
  // gives -7.5.
  EXPECT_EQ(PlayerPrefs::GetInt(key, kIntDefault), i ? *i : kIntDefault);
  EXPECT_EQ(PlayerPrefs::GetString(key, kStringDefault), s ? *s : kStringDefault);
  const float got = PlayerPrefs::GetFloat(key, kFloatDefault);
  // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct round trip.
  if (f && std::isnan(*f)) {
    EXPECT_TRUE(std::isnan(got));
  } else {
    EXPECT_EQ(got, f ? *f : kFloatDefault);
    // -0.0f == 0.0f holds, so the comparison above would miss a lost minus sign; the sign bit
    // tells the two apart.
    EXPECT_EQ(std::signbit(got), std::signbit(f ? *f : kFloatDefault));
  }
}

struct Entry {
  std::string key;
  Value value;
};

// Values at the edges of each type, where a detour through text or a narrower type would lose
// something. The length 12 in "string.nul" counts 6 letters, the NUL and 5 more letters; without
// it the string would end at the NUL.
const std::vector<Entry>& TypedEntries() {
  static const std::vector<Entry> entries = {
      {"int.zero", std::int32_t{0}},
      {"int.negative", std::int32_t{-42}},
      {"int.min", std::numeric_limits<std::int32_t>::min()},
      {"int.max", std::numeric_limits<std::int32_t>::max()},
      {"float.fraction", 0.1f},
      {"float.negative_zero", -0.0f},
      {"float.max", std::numeric_limits<float>::max()},
      {"float.denormal", std::numeric_limits<float>::denorm_min()},
      {"float.infinity", std::numeric_limits<float>::infinity()},
      {"float.nan", std::numeric_limits<float>::quiet_NaN()},
      {"string.empty", std::string()},
      {"string.unicode", std::string("Spielstand – 第二关 ✓")},
      {"string.nul", std::string("before\0after", 12)},
      {"string.long", std::string(200000, 'x')},
  };
  return entries;
}

TEST_F(PlayerPrefsTest, EachTypeReadsBackOnlyAsItselfBeforeAndAfterRestart) {
  // All entries are written before the first is read, so a key that overwrote another one would
  // show up.
  for (const Entry& e : TypedEntries()) Store(e.key, e.value);
  for (const Entry& e : TypedEntries()) ExpectStored(e.key, e.value);
  Restart();
  for (const Entry& e : TypedEntries()) ExpectStored(e.key, e.value);
}

TEST_F(PlayerPrefsTest, MissingKeysGiveTheDefaults) {
  EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
  EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("absent", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
  EXPECT_EQ(PlayerPrefs::GetString("absent", "fallback"), "fallback");
  // Asking for a missing key with a default must not create the key.
  EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
}

TEST_F(PlayerPrefsTest, SettingAnotherTypeReplacesTheKey) {
  PlayerPrefs::SetInt("slot", 3);
  PlayerPrefs::SetString("slot", "three");
  // ExpectStored also checks the type that was replaced: GetInt must give its default here, not
  // the old 3.
  ExpectStored("slot", std::string("three"));
  Restart();
  ExpectStored("slot", std::string("three"));
  PlayerPrefs::SetFloat("slot", 3.25f);
  Restart();
  ExpectStored("slot", 3.25f);
}

TEST_F(PlayerPrefsTest, DeletionsSurviveRestart) {
  PlayerPrefs::SetInt("keep", 1);
  PlayerPrefs::SetInt("drop", 2);
  PlayerPrefs::DeleteKey("drop");
  // Deleting a key that was never set does nothing and must not disturb the others.
  PlayerPrefs::DeleteKey("never-there");
  Restart();
  EXPECT_TRUE(PlayerPrefs::HasKey("keep"));
  EXPECT_FALSE(PlayerPrefs::HasKey("drop"));

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("keep"));
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("keep"));
  // A store emptied by DeleteAll has to go on accepting writes.
  PlayerPrefs::SetInt("after", 5);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 5);
}

// Keys are bound, never spliced into SQL: these would break or subvert a built statement.
TEST_F(PlayerPrefsTest, KeysWithQuotesAndSqlRoundTrip) {
  const std::vector<std::string> keys = {
      "it's",         "\"double\"", "'); DROP TABLE prefs; --",     "a' OR '1'='1",
      "100%_match\\", "semi;colon", std::string("nul\0inside", 10), "",
  };
  // Each value contains its own key, so two keys mixed up with each other would give the wrong
  // text and not just any text.
  for (std::size_t i = 0; i < keys.size(); ++i)
    PlayerPrefs::SetString(keys[i], "value of " + keys[i]);
  PlayerPrefs::SetInt("sentinel", 1);
  Restart();
  for (const auto& key : keys)
    EXPECT_EQ(PlayerPrefs::GetString(key, "<missing>"), "value of " + key) << key;
  EXPECT_EQ(PlayerPrefs::GetInt("sentinel"), 1);
  // The key "nul\0inside" was stored with its full 10 bytes. If keys were cut at the NUL, it would
  // be found under "nul".
  EXPECT_FALSE(PlayerPrefs::HasKey("nul"));
  // Spliced into a DELETE, this key's condition would be true for each row. That "it's" is still
  // there afterwards shows that only the one row went.
  PlayerPrefs::DeleteKey("a' OR '1'='1");
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("a' OR '1'='1"));
  EXPECT_TRUE(PlayerPrefs::HasKey("it's"));
}

TEST_F(PlayerPrefsTest, ValuesAreOnDiskWithoutSave) {
  PlayerPrefs::SetInt("coins", 120);
  // A second connection sees the committed value while the first is still open, as a fresh
  // process after a crash would.
  const fs::path copy = folder / "copy";
  fs::create_directories(copy);
  // SQLite can keep recent commits in the "-wal" file beside the main one, so both are copied,
  // under the name the store looks for. This happens before Restart, because closing would fold
  // the journal in and hide whether the value was on disk already.
  for (const char* suffix : {"", "-wal"})
    if (fs::exists(storeFile().string() + suffix))
      fs::copy_file(storeFile().string() + suffix, (copy / "prefs.sqlite").string() + suffix);
  Application::SetPersistentDataPath(copy.string());
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
}

TEST_F(PlayerPrefsTest, StoreFollowsThePersistentFolderAfterClose) {
  PlayerPrefs::SetInt("where", 1);
  const std::string first = PlayerPrefs::storePath();
  EXPECT_EQ(first, storeFile().string());

  PlayerPrefs::Close();
  Application::SetPersistentDataPath((folder / "other").string());
  EXPECT_FALSE(PlayerPrefs::HasKey("where"));
  EXPECT_EQ(PlayerPrefs::storePath(), (folder / "other" / "prefs.sqlite").string());

  PlayerPrefs::Close();
  Application::SetPersistentDataPath(folder.string());
  EXPECT_EQ(PlayerPrefs::GetInt("where"), 1);
}

TEST_F(PlayerPrefsTest, ConcurrentWritersAllLand) {
  constexpr int kThreads = 8, kKeys = 50;
  // The latch holds each thread until all 8 have arrived, so the writes overlap instead of running
  // one thread after another.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &start] {
      start.arrive_and_wait();
      for (int k = 0; k < kKeys; ++k)
        PlayerPrefs::SetInt("t" + std::to_string(t) + "k" + std::to_string(k), t * 1000 + k);
    });
  // All writers must be done before Restart closes the store under them.
  for (auto& thread : threads) thread.join();
  Restart();
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < kKeys; ++k)
      ASSERT_EQ(PlayerPrefs::GetInt("t" + std::to_string(t) + "k" + std::to_string(k), -1),
                t * 1000 + k);
}

// Binary mode keeps the bytes exactly as given, with no newline translation; an existing file is
// replaced.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(PlayerPrefsTest, GarbageFileIsMovedAsideAndAnEmptyStoreStarts) {
  fs::create_directories(folder);
  const std::string garbage =
      "this is not a database, just bytes \x01\x02\x03 and more padding to fill a header";
  WriteFile(storeFile(), garbage);

  // The capture starts before the first PlayerPrefs call, since that call opens the store and logs
  // the damage.
  test::LogCapture logs;
  EXPECT_EQ(PlayerPrefs::GetInt("anything", 7), 7);
  EXPECT_EQ(logs.Texts(LogType::Error),
            std::vector<std::string>{
                "PlayerPrefs: the store at " + storeFile().string() +
                " is damaged (file is not a database); starting with an empty store"});
  EXPECT_EQ(ReadFile(storeFile().string() + ".damaged"), garbage);

  // The new store is a working one.
  PlayerPrefs::SetInt("fresh", 1);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
  // Still the one error from the first open: reopening the new store found nothing to report.
  EXPECT_EQ(logs.Count(LogType::Error), 1u);
}

TEST_F(PlayerPrefsTest, TruncatedFileIsTreatedAsDamaged) {
  // 400 values of 100 characters make over 40,000 bytes, enough to spread over many database
  // pages.
  for (int i = 0; i < 400; ++i)
    PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
  PlayerPrefs::Close();
  ASSERT_FALSE(fs::exists(storeFile().string() + "-wal")) << "closing folds the journal in";
  const auto size = fs::file_size(storeFile());
  // Cutting off the tail leaves the SQLite header whole. The file is still recognised as a
  // database, which is why the message differs from the one for the garbage file.
  fs::resize_file(storeFile(), size / 2);

  test::LogCapture logs;
  EXPECT_FALSE(PlayerPrefs::HasKey("key0"));
  EXPECT_EQ(logs.Texts(LogType::Error),
            std::vector<std::string>{
                "PlayerPrefs: the store at " + storeFile().string() +
                " is damaged (database disk image is malformed); starting with an empty store"});
  EXPECT_TRUE(fs::exists(storeFile().string() + ".damaged"));
  EXPECT_EQ(PlayerPrefs::GetString("key1", "gone"), "gone");
}

}  // namespace
}  // namespace alder

namespace alder {
namespace {

// Save reports whether the journal reached the main file: a store that could not be opened
// and a reader holding an older state both leave it short, and the caller is told.
TEST_F(PlayerPrefsTest, SaveReportsWhetherTheJournalReachedTheFile) {
  PlayerPrefs::SetInt("coins", 1);
  EXPECT_TRUE(PlayerPrefs::Save());

  // Another process in the middle of a read: what is written now stays in the journal.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(storeFile().c_str(), &reader), SQLITE_OK);
  // BEGIN alone takes no snapshot in SQLite; the SELECT does, and the open transaction keeps it.
  // The write below therefore lands behind a state this reader still needs.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  PlayerPrefs::SetInt("coins", 2);
  test::LogCapture logs;
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(logs.Texts(LogType::Error),
            std::vector<std::string>{"PlayerPrefs: could not save " + storeFile().string() +
                                     " (a reader holds part of the journal)"});
  sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  EXPECT_TRUE(PlayerPrefs::Save()) << "the reader is gone";

  // A persistent folder that is a file: the store lives in memory only.
  Restart();
  WriteFile(folder / "blocked", "a file, not a folder");
  Application::SetPersistentDataPath((folder / "blocked").string());
  // Drops the error of the failed Save above, so that the list below holds only what the blocked
  // folder causes.
  logs.Clear();
  PlayerPrefs::SetInt("coins", 3);
  EXPECT_FALSE(PlayerPrefs::Save());
  const auto errors = logs.Texts(LogType::Error);
  // Opening may log an error of its own before Save does, so only the last one is compared; back()
  // needs a list that is not empty.
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "PlayerPrefs: could not save " + (folder / "blocked").string() +
                               "/prefs.sqlite (the store is not open; values live in memory only)");
}

}  // namespace
}  // namespace alder
