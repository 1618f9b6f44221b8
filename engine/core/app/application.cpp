/*
 * Keeps the player's process-wide settings in one State object and serves them through static
 * getters and setters. Strings sit behind a mutex and are copied out, so a caller never holds a
 * reference into shared data; numbers and flags are atomics read without the lock. Empty paths and
 * a negative language mean "not set", and their value is worked out again on each read. The mutex
 * is not recursive, so code holding it must not call a getter that locks.
 */
#include "engine/core/app/application.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/app/app_paths.hpp"
#include "engine/core/app/screen.hpp"
#include "engine/core/app/system_info.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"

namespace alder {

namespace {

// Guarded as a whole by State::mutex. An empty dataPath or streamingAssetsPath makes its getter
// fall back to a derived path.
struct Settings {
  std::string persistentDataPath;
  std::string dataPath;
  std::string streamingAssetsPath;
  AppInfo info;
  std::string lastOpenedURL;
  std::string reportedFolder;  // the persistent folder whose creation failure was logged
};

// The mutex covers settings alone. Each atomic is consistent by itself, but reading two of them
// gives no common snapshot.
struct State {
  std::mutex mutex;
  Settings settings;
  std::atomic<RuntimePlatform> platform{RuntimePlatform::LinuxPlayer};
  std::atomic<int> language{-1};  // -1: read from the environment
  std::atomic<bool> isEditor{false};
  std::atomic<bool> isPlaying{true};
  std::atomic<int> targetFrameRate{-1};
  std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
  std::atomic<bool> runInBackground{false};
  std::atomic<bool> quitRequested{false};
  std::atomic<int> quitExitCode{0};
};

State& state() {
  static State* const instance = new State;  // outlives static destructors that may log
  return *instance;
}

// The member pointer selects the string. The return value is copied before the lock guard is
// destroyed, so a concurrent SetField cannot change it halfway.
std::string Field(std::string Settings::*member) {
  std::lock_guard lock(state().mutex);
  return state().settings.*member;
}

void SetField(std::string Settings::*member, std::string value) {
  std::lock_guard lock(state().mutex);
  state().settings.*member = std::move(value);
}

}  // namespace

// Locks twice: once to copy the inputs, once to create the folder. The path is resolved between
// the two without holding the mutex.
std::string Application::persistentDataPath() {
  State& s = state();
  std::string setting, product;
  {
    // One lock for both reads, so the setting and the product name belong to the same moment.
    // Calling productName() here would lock the mutex again.
    std::lock_guard lock(s.mutex);
    setting = s.settings.persistentDataPath;
    product = s.settings.info.productName;
  }
  std::string path = ResolvePersistentDataPath(
      PersistentPathInputs::FromProcess(std::move(setting), std::move(product)));
  // Made on every read, under the lock, so a caller never gets a path another thread is still
  // creating, and a folder removed behind our back comes back.
  std::error_code ec;
  bool report = false;
  {
    std::lock_guard lock(s.mutex);
    // The error_code overload reports file system failures in ec instead of throwing; a directory
    // that already exists leaves ec clear.
    std::filesystem::create_directories(path, ec);
    // Compares with the last reported path only: failures on A, A, B, A log three times. A later
    // success does not clear the record.
    report = ec && s.settings.reportedFolder != path;
    if (report) s.settings.reportedFolder = path;
  }
  // Logged after the lock is released, so a log handler that reads a setting from here does not
  // deadlock.
  if (report)
    Debug::LogError(fmt::format("Application: could not create the persistent data folder {} ({})",
                                path, ec.message()));
  return path;
}

void Application::SetPersistentDataPath(std::string path) {
  SetField(&Settings::persistentDataPath, std::move(path));
}

std::string Application::dataPath() {
  std::string path = Field(&Settings::dataPath);
  return path.empty() ? ExecutableDirectory() + "/data" : path;
}

void Application::SetDataPath(std::string path) { SetField(&Settings::dataPath, std::move(path)); }

// The fallback goes through dataPath(), so it follows SetDataPath: "/opt/game" gives
// "/opt/game/StreamingAssets". Field has already released the mutex when dataPath() takes it.
std::string Application::streamingAssetsPath() {
  std::string path = Field(&Settings::streamingAssetsPath);
  return path.empty() ? dataPath() + "/StreamingAssets" : path;
}

void Application::SetStreamingAssetsPath(std::string path) {
  SetField(&Settings::streamingAssetsPath, std::move(path));
}

RuntimePlatform Application::platform() { return state().platform.load(); }
void Application::set_platform(RuntimePlatform platform) { state().platform.store(platform); }
bool Application::isMobilePlatform() { return IsMobile(platform()); }

AppInfo Application::appInfo() {
  std::lock_guard lock(state().mutex);
  return state().settings.info;
}

void Application::SetAppInfo(AppInfo info) {
  std::lock_guard lock(state().mutex);
  state().settings.info = std::move(info);
}

// Each of these copies the whole AppInfo under its own lock. Use appInfo() when several values
// must match.
std::string Application::version() { return appInfo().version; }
std::string Application::productName() { return appInfo().productName; }
std::string Application::companyName() { return appInfo().companyName; }
std::string Application::identifier() { return appInfo().identifier; }

SystemLanguage Application::systemLanguage() {
  // Loaded once, so the test and the cast see the same value. Zero is Afrikaans, which is why "not
  // set" has to be negative.
  const int set = state().language.load();
  return set >= 0 ? static_cast<SystemLanguage>(set)
                  : DetectSystemLanguage(LocaleEnvironment::FromProcess());
}

void Application::set_systemLanguage(SystemLanguage language) {
  state().language.store(static_cast<int>(language));
}

bool Application::isEditor() { return state().isEditor.load(); }
void Application::set_isEditor(bool value) { state().isEditor.store(value); }
bool Application::isPlaying() { return state().isPlaying.load(); }
void Application::set_isPlaying(bool value) { state().isPlaying.store(value); }
int Application::targetFrameRate() { return state().targetFrameRate.load(); }
void Application::set_targetFrameRate(int fps) { state().targetFrameRate.store(fps); }
NetworkReachability Application::internetReachability() { return state().reachability.load(); }
void Application::set_internetReachability(NetworkReachability reachability) {
  state().reachability.store(reachability);
}
bool Application::runInBackground() { return state().runInBackground.load(); }
void Application::set_runInBackground(bool value) { state().runInBackground.store(value); }

void Application::Quit(int exitCode) {
  // The code is stored before the flag, so a frame loop that sees the flag also finds the exit
  // code. A second Quit overwrites the first code.
  state().quitExitCode.store(exitCode);
  state().quitRequested.store(true);
}

bool Application::quitRequested() { return state().quitRequested.load(); }
int Application::quitExitCode() { return state().quitExitCode.load(); }

void Application::ClearQuitRequest() {
  // The flag drops before the code, the reverse of Quit, so the code is not zeroed while the old
  // request still stands.
  state().quitRequested.store(false);
  state().quitExitCode.store(0);
}

void Application::OpenURL(std::string_view url) {
  // Copied into an owned string, because the caller's view may not outlive the call.
  SetField(&Settings::lastOpenedURL, std::string(url));
}
std::string Application::lastOpenedURL() { return Field(&Settings::lastOpenedURL); }

void Application::SetStackTraceLogType(LogType type, StackTraceLogType detail) {
  Debug::logger().set_stackTraceLogType(type, detail);
}

StackTraceLogType Application::GetStackTraceLogType(LogType type) {
  return Debug::logger().stackTraceLogType(type);
}

void Application::ResetForTests() {
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    // Also forgets reportedFolder, so a folder failure already logged is logged again after a
    // reset.
    s.settings = Settings{};
  }
  // These values repeat the initialisers in State and must be changed together with them. They are
  // stored one by one, so a concurrent reader can see a partly reset state.
  s.platform.store(RuntimePlatform::LinuxPlayer);
  s.language.store(-1);
  s.isEditor.store(false);
  s.isPlaying.store(true);
  s.targetFrameRate.store(-1);
  s.reachability.store(NetworkReachability::ReachableViaLocalAreaNetwork);
  s.runInBackground.store(false);
  ClearQuitRequest();
  // SystemInfo and Screen also register their own resets. Running them twice is harmless, since
  // each only writes defaults back.
  SystemInfo::ResetForTests();
  Screen::ResetForTests();
  Debug::logger().ResetSettings();
}
ALDER_REGISTER_RESET(reset_order::kSettings, &Application::ResetForTests);

}  // namespace alder
