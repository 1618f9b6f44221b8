// The settings module over the engine's preference store: stored forms, per-user keys, records,
// and what the file holds as the sqlite3 tool and a fresh read see it.
#include "framework/Runtime/Storage/StorageManager.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/prefs/player_prefs.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Utility/Json/JsonException.hpp"
#include "tests/support/framework/framework_fixture.hpp"
#include "tests/support/framework/tool_runner.hpp"

namespace storage_test {
// The fields are registered below in the order language, index, and
// RecordsAreJsonTextAndAbsentKeysGiveTheEmptyValue compares the stored JSON text exactly, so
// reordering the registration breaks that test.
struct LanguageRecord {
  std::string language;
  int index = 0;
};
struct Point {
  int x = 0;
  float y = 0;
};
}  // namespace storage_test
ALDER_TYPE(storage_test::LanguageRecord, void, "StorageTest.LanguageRecord",
           fields(language, index));
// Registered with value_type(), unlike LanguageRecord. Reading an absent key as a Point yields a
// zeroed value, where a shared_ptr to a record yields null.
ALDER_TYPE(storage_test::Point, void, "StorageTest.Point", fields(x, y), value_type());

namespace CorvidFramework {
namespace {

namespace fs = std::filesystem;
using Core::StorageManager;
using storage_test::LanguageRecord;
using storage_test::Point;

// Gives each test a store of its own in an emptied folder named after the test, so no value leaks
// from one test or run into the next.
class StorageTest : public test::CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    // Closed before the path changes, because the next access then opens prefs.sqlite under the
    // new path instead of going on with a store that is already open.
    alder::PlayerPrefs::Close();
    // ALDER_PERSISTENT_DATA must be set, since a path cannot be built from a null pointer.
    folder = fs::path(std::getenv("ALDER_PERSISTENT_DATA")) / "storage" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    alder::Application::SetPersistentDataPath(folder.string());
    BindHost();
    storage = FCorvid::Storage();
    ASSERT_NE(storage, nullptr);
  }
  // Closes the store first, while the path still names this test's folder, and only then resets
  // the application and the base fixture.
  void TearDown() override {
    alder::PlayerPrefs::Close();
    alder::Application::ResetForTests();
    CorvidTest::TearDown();
  }
  fs::path folder;
  // Borrowed from the facade, not owned: the pointer dangles once the module is destroyed, which
  // the last test does on purpose.
  StorageManager* storage = nullptr;
};

// Defaults apply only to absent keys. The integer 2 is present but is not 1, so GetBool answers
// false for it even with a default of true.
TEST_F(StorageTest, EachKindReadsBackAsStoredAndBooleansAreExactlyOne) {
  storage->SetString("name", "Rin");
  storage->SetInt("coins", -42);
  storage->SetFloat("volume", 0.3f);
  storage->SetBool("on", true);
  storage->SetBool("off", false);
  storage->SetInt("two", 2);
  EXPECT_EQ(storage->GetString("name"), "Rin");
  EXPECT_EQ(storage->GetInt("coins"), -42);
  // Compared exactly although 0.3 has no finite binary form: a float must come back bit for bit,
  // with nothing lost in storage.
  EXPECT_EQ(storage->GetFloat("volume"), 0.3f);
  EXPECT_EQ(storage->GetInt("on"), 1) << "a boolean is the integer 1";
  struct Case {
    const char* key;
    bool defaultValue;
    bool expected;
  };
  // Each default is the opposite of the expected answer for the keys that exist, so a read that
  // wrongly fell back to the default would fail.
  for (const Case& c : std::vector<Case>{{"on", false, true},
                                         {"off", true, false},
                                         {"two", true, false},
                                         {"absent", true, true},
                                         {"absent", false, false}})
    EXPECT_EQ(storage->GetBool(c.key, c.defaultValue), c.expected) << c.key;
  EXPECT_EQ(storage->GetString("absent", "dflt"), "dflt");
  EXPECT_EQ(storage->GetInt("absent", 7), 7);
  EXPECT_EQ(storage->GetFloat("absent", 1.5f), 1.5f);
}

// With the flag set, the key becomes name, underscore, user id. Before SetUser the id is empty, so
// "CurrentLanguage" turns into "CurrentLanguage_", a different key from the plain one.
TEST_F(StorageTest, PerUserKeysEndInTheUserId) {
  EXPECT_EQ(storage->GetKeywords("CurrentLanguage", true), "CurrentLanguage_");
  storage->SetString("CurrentLanguage", "English", true);
  EXPECT_EQ(storage->GetString("CurrentLanguage_"), "English") << "a plain read of the long key";
  EXPECT_EQ(storage->GetString("CurrentLanguage", "none"), "none");

  storage->SetUser("u7");
  EXPECT_EQ(storage->GetKeywords("K", true), "K_u7");
  EXPECT_EQ(storage->GetKeywords("K", false), "K");
  storage->SetInt("K", 5, true);
  EXPECT_EQ(storage->GetInt("K_u7"), 5);
  // Removal composes the key in the same way, so it deletes K_u7; the default -1 read back shows
  // that the value 5 is gone.
  storage->Remove("K", true);
  EXPECT_EQ(storage->GetInt("K_u7", -1), -1);
}

TEST_F(StorageTest, RecordsAreJsonTextAndAbsentKeysGiveTheEmptyValue) {
  EXPECT_EQ(storage->GetObject<std::shared_ptr<LanguageRecord>>("lang"), nullptr);
  const Point zero = storage->GetObject<Point>("point");
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0.0f);

  // The record is stored as an ordinary string value, which is why GetString can read the raw JSON
  // under the same key.
  storage->SetObject("lang", LanguageRecord{"English", 1});
  EXPECT_EQ(storage->GetString("lang"), R"({"language":"English","index":1})");
  auto read = storage->GetObject<std::shared_ptr<LanguageRecord>>("lang");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->language, "English");
  EXPECT_EQ(read->index, 1);
  // No user is set here, so the record lands under "point_" and must be read back with the flag
  // set as well.
  storage->SetObject("point", Point{3, 0.5f}, true);
  EXPECT_EQ(storage->GetObject<Point>("point", true).x, 3);

  // The mapper's error reaches the caller; nothing is logged.
  storage->SetString("broken", "{not json");
  // Text that does not parse throws instead of giving the empty value, which is kept for absent
  // keys. Callers that may meet damaged data have to catch the exception.
  EXPECT_THROW(storage->GetObject<LanguageRecord>("broken"), Json::JsonException);
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

// Clear takes every key, the audio module's and the language record included.
TEST_F(StorageTest, ClearRemovesEveryKey) {
  storage->SetFloat("VolumeMusicKey", 0.3f);
  storage->SetBool("SwitchAudioEffect", false);
  storage->SetString("CurrentLanguage", "{}", true);
  storage->Clear();
  // The defaults differ from the values stored above (1 against 0.3, true against false, empty
  // against "{}"), so a key that survived Clear would show.
  EXPECT_EQ(storage->GetFloat("VolumeMusicKey", 1), 1.0f);
  EXPECT_TRUE(storage->GetBool("SwitchAudioEffect", true));
  EXPECT_EQ(storage->GetString("CurrentLanguage", "", true), "");
}

// What the module wrote is in the file: the sqlite3 tool reads it beside the running store,
// and a second opening of the store (as the next run would) reads the same values.
TEST_F(StorageTest, TheFileHoldsTheValuesForTheSqliteToolAndTheNextRun) {
  const auto sqlite = test::FindTool({"sqlite3"});
  ASSERT_TRUE(sqlite) << "sqlite3 is installed by scripts/install-deps";
  // 0.25 is an exact binary fraction, so its text form in the file is plainly 0.25 and can be
  // compared as a string.
  storage->SetFloat("VolumeMusicKey", 0.25f);
  storage->SetBool("SwitchMusicKey", false);
  storage->SetString("CurrentLanguage", R"({"language":"English","index":1})", true);
  // Has to come before the tool runs: another process sees only what has been committed to the
  // file.
  EXPECT_TRUE(storage->Save());

  // The store stays open while the tool reads. ORDER BY makes the row order independent of the
  // order of writing, and the kind column shows the boolean false as the int 0.
  const test::ToolRun run =
      test::RunTool({*sqlite, (folder / "prefs.sqlite").string(),
                     "SELECT key || '|' || kind || '|' || value FROM prefs ORDER BY key"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::Lines(run.output),
            (std::vector<std::string>{R"(CurrentLanguage_|string|{"language":"English","index":1})",
                                      "SwitchMusicKey|int|0", "VolumeMusicKey|float|0.25"}));

  // Drops the open store, so the reads below have to come from the file and not from values held
  // in memory.
  alder::PlayerPrefs::Close();
  EXPECT_EQ(storage->GetFloat("VolumeMusicKey"), 0.25f);
  EXPECT_FALSE(storage->GetBool("SwitchMusicKey", true));
  EXPECT_EQ(storage->GetObject<LanguageRecord>("CurrentLanguage", true).language, "English");
}

// A second run of the program is another process: it opens the file the first one saved and
// reads the same values through its own module. The child is this test binary, filtered to the
// reader below, which runs only when the parent names the folder.
constexpr const char* kSecondRunFolder = "CORVID_STORAGE_SECOND_RUN_FOLDER";

TEST_F(StorageTest, ASecondProcessReadsWhatTheFirstSaved) {
  storage->SetFloat("VolumeMusicKey", 0.25f);
  storage->SetBool("SwitchMusicKey", false);
  storage->SetObject("CurrentLanguage", LanguageRecord{"English", 1}, true);
  // Quotes and a newline check that text needing escapes survives the trip through the file.
  storage->SetString("name", "Rin \"the\" 2nd\n");
  ASSERT_TRUE(storage->Save());

  ::setenv(kSecondRunFolder, folder.string().c_str(), 1);
  // The link is resolved here, in the parent, so that the child runs this same test binary. The
  // child inherits the folder variable set just above.
  const test::ToolRun run = test::RunTool(
      {fs::read_symlink("/proc/self/exe").string(),
       "--gtest_filter=StorageSecondRun.ReadsTheValuesAnEarlierRunSaved", "--gtest_brief=1"});
  ::unsetenv(kSecondRunFolder);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Exit code 0 is not enough, since GoogleTest also returns it for a skipped test and, by
  // default, for a filter that matches nothing.
  EXPECT_NE(run.output.find("1 test"), std::string::npos) << "the reader ran: " << run.output;
  EXPECT_EQ(run.output.find("SKIPPED"), std::string::npos) << run.output;
}

using StorageSecondRun = test::CorvidTest;

// Built on CorvidTest because StorageTest's SetUp would point the store at an emptied folder named
// after this test. The steps are otherwise the same: close, set the path, bind the host, fetch the
// module.
TEST_F(StorageSecondRun, ReadsTheValuesAnEarlierRunSaved) {
  const char* saved = std::getenv(kSecondRunFolder);
  if (!saved) GTEST_SKIP() << "runs as the second process of ASecondProcessReadsWhatTheFirstSaved";
  alder::PlayerPrefs::Close();
  alder::Application::SetPersistentDataPath(saved);
  BindHost();
  StorageManager* second = FCorvid::Storage();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetFloat("VolumeMusicKey"), 0.25f);
  EXPECT_FALSE(second->GetBool("SwitchMusicKey", true));
  EXPECT_EQ(second->GetObject<LanguageRecord>("CurrentLanguage", true).language, "English");
  EXPECT_EQ(second->GetString("name"), "Rin \"the\" 2nd\n");
  alder::PlayerPrefs::Close();
  alder::Application::ResetForTests();
}

// Save says when the journal did not reach the file; the store logs why.
TEST_F(StorageTest, SaveReportsAFailedCommit) {
  storage->SetInt("coins", 1);
  EXPECT_TRUE(storage->Save());
  alder::PlayerPrefs::Close();
  fs::create_directories(folder);
  // Clears whatever an earlier step left under that name, so that a regular file can be created
  // there.
  fs::remove_all(folder / "blocked");
  { std::ofstream(folder / "blocked") << "a file, not a folder"; }
  // The data path now names a regular file, so no prefs.sqlite can be created beneath it and the
  // store cannot open.
  alder::Application::SetPersistentDataPath((folder / "blocked").string());
  storage->SetInt("coins", 2);
  // Cleared after the write, so the error found below was logged by Save itself.
  log.Clear();
  EXPECT_FALSE(storage->Save());
  EXPECT_TRUE(
      log.Contains(alder::LogType::Error,
                   "PlayerPrefs: could not save " + (folder / "blocked").string() +
                       "/prefs.sqlite (the store is not open; values live in memory only)"));
}

TEST_F(StorageTest, TheFacadeHoldsOneModuleThatTheModuleCenterNeverTicks) {
  EXPECT_EQ(FCorvid::Storage(), storage);
  EXPECT_EQ(StorageManager::Instance(), storage);
  // The setter keeps the module it already holds and does not take over the stray one, so the test
  // still has to delete it.
  auto* other = new StorageManager;  // a stray one is not stored
  FCorvid::set_Storage(other);
  EXPECT_EQ(FCorvid::Storage(), storage);
  delete other;
  EXPECT_TRUE(Core::ModuleCenter::DestroyModule<StorageManager>());
  EXPECT_EQ(StorageManager::Instance(), nullptr) << "termination clears the instance";
}

}  // namespace
}  // namespace CorvidFramework
