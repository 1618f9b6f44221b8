/*
 * Checks the static state of Application: where saved data goes, the data folders, the language,
 * the quit request and the defaults after a reset. The rules for choosing the save folder are
 * first tested by calling ResolvePersistentDataPath with its inputs spelled out, then through
 * Application with real environment variables and folders. The whole process shares this state, so
 * the fixture resets it before and after each test, and a scoped object undoes changes to the
 * environment. Tests that need folders of their own build them under root, which is named after
 * the running test.
 */
#include "engine/core/app/application.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/app/app_paths.hpp"
#include "tests/support/log_capture.hpp"

namespace alder {
namespace {

namespace fs = std::filesystem;

TEST(PersistentPathTest, ResolvesFromSettingThenEnvironmentThenXdgThenHome) {
  struct Case {
    PersistentPathInputs in;
    const char* expected;
  };
  // The inputs are the setting, the environment variable, the XDG data folder, the home folder and
  // the product name; an empty one is passed over. The first two are used as they stand, while the
  // others get the product name added. A trailing slash is not doubled, a relative XDG folder is
  // ignored, and a slash in the product name becomes an underscore so that it stays one folder.
  // With nothing else to go by, the result is under /tmp.
  const Case cases[] = {
      {{"/set/here", "/env/here", "/xdg", "/home/u", "Platformer"}, "/set/here"},
      {{"", "/env/here", "/xdg", "/home/u", "Platformer"}, "/env/here"},
      {{"", "", "/xdg/data/", "/home/u", "Platformer"}, "/xdg/data/Platformer"},
      {{"", "", "relative/xdg", "/home/u", "Platformer"}, "/home/u/.local/share/Platformer"},
      {{"", "", "", "/home/u", "Platformer"}, "/home/u/.local/share/Platformer"},
      {{"", "", "", "/home/u", "Corvid/Platformer"}, "/home/u/.local/share/Corvid_Platformer"},
      {{"", "", "", "", "Platformer"}, "/tmp/Platformer"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePersistentDataPath(c.in), c.expected);
}

TEST(PersistentPathTest, RelativeSettingIsFixedAgainstTheWorkingDirectory) {
  const std::string resolved =
      ResolvePersistentDataPath({"saves/slot", "", "", "/home/u", "Platformer"});
  // The result is absolute, so it keeps its meaning if the working directory changes later.
  EXPECT_EQ(resolved, (fs::current_path() / "saves/slot").string());
}

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) _old = old;
    // A null value removes the variable, which is not the same as setting it to an empty string.
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // An empty optional means the variable did not exist before, so it is removed again.
  ~ScopedEnv() { _old ? setenv(_name, _old->c_str(), 1) : unsetenv(_name); }
  // A copy would restore the variable a second time, possibly after a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* _name;
  std::optional<std::string> _old;
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears whatever an earlier test in this process left behind.
    Application::ResetForTests();
    // The test main points ALDER_PERSISTENT_DATA at this process's own temporary folder.
    const char* base = std::getenv("ALDER_PERSISTENT_DATA");
    // A fatal failure here skips the test body and comes before the null pointer could be made
    // into a path.
    ASSERT_NE(base, nullptr);
    root = fs::path(base) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override { Application::ResetForTests(); }
  fs::path root;
};

TEST_F(ApplicationTest, PersistentPathComesFromTheEnvironmentAndIsCreated) {
  const std::string folder = (root / "from-env").string();
  ScopedEnv env("ALDER_PERSISTENT_DATA", folder.c_str());
  EXPECT_EQ(Application::persistentDataPath(), folder);
  // Nothing in the test made this folder, so asking for the path must have created it.
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(ApplicationTest, PersistentPathFallsBackToXdgDataHomeAndProductName) {
  const std::string xdg = (root / "xdg").string();
  // The variable set by the test main would win over XDG_DATA_HOME, so it has to be absent here.
  ScopedEnv env("ALDER_PERSISTENT_DATA", nullptr);
  ScopedEnv data("XDG_DATA_HOME", xdg.c_str());
  AppInfo info;
  info.productName = "Skyward";
  Application::SetAppInfo(info);
  EXPECT_EQ(Application::persistentDataPath(), xdg + "/Skyward");
  EXPECT_TRUE(fs::is_directory(xdg + "/Skyward"));
}

TEST_F(ApplicationTest, SettingWinsOverEnvironmentUntilCleared) {
  const std::string set = (root / "set").string();
  const std::string env = std::getenv("ALDER_PERSISTENT_DATA");
  Application::SetPersistentDataPath(set);
  EXPECT_EQ(Application::persistentDataPath(), set);
  // An empty string clears the setting, and the environment decides again.
  Application::SetPersistentDataPath("");
  EXPECT_EQ(Application::persistentDataPath(), env);
}

TEST_F(ApplicationTest, UncreatableFolderIsLoggedOnceAndStillReturned) {
  // fopen does not create parent folders, so root has to exist first.
  fs::create_directories(root);
  const std::string blocker = (root / "a-file").string();
  std::FILE* f = std::fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // A folder below a regular file cannot be created by any user, so this fails even when the tests
  // run as root, where taking away permissions might not.
  const std::string folder = blocker + "/saves";
  Application::SetPersistentDataPath(folder);

  test::LogCapture logs;
  EXPECT_EQ(Application::persistentDataPath(), folder);
  // The second call returns the same path but must not log again; the comparison below accepts
  // exactly one error.
  EXPECT_EQ(Application::persistentDataPath(), folder);
  EXPECT_EQ(logs.Texts(LogType::Error),
            std::vector<std::string>{"Application: could not create the persistent data folder " +
                                     folder + " (Not a directory)"});
}

TEST_F(ApplicationTest, DataPathsDefaultNextToTheExecutableAndFollowSettings) {
  // The link names the running executable whatever the working directory is.
  const std::string exeDir = fs::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(Application::dataPath(), exeDir + "/data");
  EXPECT_EQ(Application::streamingAssetsPath(), exeDir + "/data/StreamingAssets");
  Application::SetDataPath("/opt/game/data");
  // The streaming folder follows the data path until it is given a setting of its own.
  EXPECT_EQ(Application::streamingAssetsPath(), "/opt/game/data/StreamingAssets");
  Application::SetStreamingAssetsPath("/mnt/assets");
  EXPECT_EQ(Application::streamingAssetsPath(), "/mnt/assets");
}

TEST_F(ApplicationTest, ResetRestoresEveryDefault) {
  // The calls up to Quit and OpenURL move the state away from the defaults checked below, so that
  // a value the reset forgets shows up.
  Application::set_platform(RuntimePlatform::Android);
  Application::SetAppInfo({"2.3", "Other", "Elsewhere", "org.elsewhere.other"});
  Application::set_systemLanguage(SystemLanguage::Japanese);
  Application::set_isEditor(true);
  Application::set_isPlaying(false);
  Application::set_targetFrameRate(30);
  Application::set_internetReachability(NetworkReachability::NotReachable);
  Application::set_runInBackground(true);
  Application::Quit(3);
  Application::OpenURL("https://example.invalid/store");

  Application::ResetForTests();
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(Application::isMobilePlatform());
  EXPECT_EQ(Application::version(), "1.0");
  EXPECT_EQ(Application::productName(), "Platformer");
  EXPECT_EQ(Application::companyName(), "Corvid");
  EXPECT_EQ(Application::identifier(), "com.corvid.platformer");
  // The default language depends on the machine, so it is compared with a fresh detection and not
  // with a fixed value.
  EXPECT_EQ(Application::systemLanguage(), DetectSystemLanguage(LocaleEnvironment::FromProcess()));
  EXPECT_FALSE(Application::isEditor());
  EXPECT_TRUE(Application::isPlaying());
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_FALSE(Application::runInBackground());
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(Application::lastOpenedURL(), "");
}

// Tests of language-dependent code set the language instead of the process's locale.
TEST_F(ApplicationTest, ASetSystemLanguageWinsOverTheLocale) {
  // The process's locale can match at most one of the two languages, so the other proves that the
  // setting is what is read.
  for (SystemLanguage language : {SystemLanguage::Japanese, SystemLanguage::ChineseTraditional}) {
    Application::set_systemLanguage(language);
    EXPECT_EQ(Application::systemLanguage(), language);
  }
}

TEST_F(ApplicationTest, QuitIsARequestTheFrameLoopReadsAndClears) {
  EXPECT_FALSE(Application::quitRequested());
  // Quit only records the request and its exit code, and then returns, so the test can go on to
  // read both.
  Application::Quit(2);
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(Application::quitExitCode(), 2);
  Application::ClearQuitRequest();
  EXPECT_FALSE(Application::quitRequested());
  // Clearing also puts the exit code back from 2 to 0, so it cannot carry over to a later request.
  EXPECT_EQ(Application::quitExitCode(), 0);
}

}  // namespace
}  // namespace alder
