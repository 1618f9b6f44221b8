#pragma once
// Facts about the running player and the requests it takes from game code (quit, open a
// URL). Static and thread-safe; every setting can be changed by tests and put back with
// ResetForTests().
#include <string>
#include <string_view>

#include "engine/core/app/runtime_platform.hpp"
#include "engine/core/app/system_language.hpp"
#include "engine/core/log/log_type.hpp"

namespace alder {

struct AppInfo {
  std::string version = "1.0";
  std::string productName = "Platformer";
  std::string companyName = "Corvid";
  std::string identifier = "com.corvid.platformer";
};

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Application {
 public:
  // Where saves and preferences live. From, in order: SetPersistentDataPath, the environment
  // variable ALDER_PERSISTENT_DATA, $XDG_DATA_HOME/<productName>, ~/.local/share/<productName>.
  // The folder is created (again, if removed) whenever read; a failure is logged once per
  // path and the path still returned.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);  // "" goes back to the environment
  // Read-only game data: the setting, or "<folder of the executable>/data".
  static std::string dataPath();
  static void SetDataPath(std::string path);
  // The setting, or "<dataPath>/StreamingAssets".
  static std::string streamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);

  // LinuxPlayer on this desktop build; tests set Android to exercise mobile paths.
  static RuntimePlatform platform();
  static void set_platform(RuntimePlatform platform);
  static bool isMobilePlatform();

  static AppInfo appInfo();
  static void SetAppInfo(AppInfo info);
  static std::string version();
  static std::string productName();
  static std::string companyName();
  static std::string identifier();

  // From the locale environment (see DetectSystemLanguage) unless set.
  static SystemLanguage systemLanguage();
  static void set_systemLanguage(SystemLanguage language);

  static bool isEditor();
  static void set_isEditor(bool value);
  // True from start-up until the player shuts down.
  static bool isPlaying();
  static void set_isPlaying(bool value);
  // -1 (the default) lets the platform choose.
  static int targetFrameRate();
  static void set_targetFrameRate(int fps);
  static NetworkReachability internetReachability();
  static void set_internetReachability(NetworkReachability reachability);
  static bool runInBackground();
  static void set_runInBackground(bool value);

  // Asks the frame loop to stop after the current frame; it reads quitRequested().
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int quitExitCode();
  static void ClearQuitRequest();

  // Recorded only: the player does not start a browser, so nothing leaves the process from
  // here. The window layer may act on lastOpenedURL().
  static void OpenURL(std::string_view url);
  static std::string lastOpenedURL();

  // Forwarded to the logger (Debug::logger()).
  static void SetStackTraceLogType(LogType type, StackTraceLogType detail);
  static StackTraceLogType GetStackTraceLogType(LogType type);

  // Every Application, SystemInfo and Screen setting back to its default, quit request and
  // last URL cleared, the logger's switch, filter and stack trace detail restored (handlers
  // and console output are kept). The environment is re-read on next use.
  static void ResetForTests();
};

}  // namespace alder
