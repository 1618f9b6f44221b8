#pragma once
// The host activity off Android: it records every call and answers as scripted, so desktop
// runs and tests see the calls an SDK bridge makes and the results a native SDK would send.
//
//   ActivityStandIn::Answer("SDKLogin", {"SDKManager", "OnLoginSuccess", R"({"userId":"7"})"});
//   ... the bridge calls "SDKLogin" ...
//   ActivityStandIn::Calls();   // {{"SDKLogin", {}}}
//   Engine::Step(dt);           // OnLoginSuccess receives the JSON text
//
// Answers go out as native messages (native_message.hpp) when the call is made, so they arrive
// in a later frame, as a real SDK's callbacks do. In throw-on-call mode a call is recorded and
// then throws AndroidJavaException with the given text, scripted answers unsent; in
// no-activity mode the player class's "currentActivity" is empty. Any thread; the test reset
// clears calls, scripts and modes.
#include <string>
#include <vector>

namespace alder {

class ActivityStandIn {
 public:
  struct Call {
    std::string method;
    std::vector<std::string> args;
    bool operator==(const Call&) const = default;
  };
  struct Reply {
    std::string objectName;
    std::string methodName;
    std::string text;
  };

  ActivityStandIn() = delete;

  // Every call so far, in order (text-returning ones included).
  static std::vector<Call> Calls();
  static void ClearCalls();

  // Each later call of `method` sends `reply`; replies of one method go out in the order added.
  static void Answer(std::string method, Reply reply);
  // What the text-returning call of `method` gives (the empty text until set).
  static void SetReturn(std::string method, std::string text);
  // Non-empty: every call throws AndroidJavaException with this text. Empty: calls succeed.
  static void SetThrowOnCall(std::string message);
  static void SetNoActivity(bool noActivity);
  static bool NoActivity();

  static void ResetForTests();
};

}  // namespace alder
