#pragma once
// The Android bridge: each request is a call, by method name with text arguments, on the host
// activity (the player activity class's "currentActivity", taken once at construction).
//
// Every request but Init is dropped without a line while the module's platform id and channel
// id both equal the empty text, read from SDKManager::Instance() at the call (a null id is not
// empty). Without an activity every call vanishes; a call the host fails is logged to the
// error log through LogCorvid::LogError and the caller sees nothing. Main thread only.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/android_activity.hpp"
#include "framework/Runtime/SDKManager/SDKBase.hpp"

namespace CorvidFramework::Core {

class SDKForAndroid final : public SDKBase {
 public:
  SDKForAndroid();

  void Init() override;
  void Login() override;
  void Logout() override;
  void SwitchAccount() override;
  void LoadVideoAd(Text id, Text userId) override;
  void ShowVideoAd(Text id, Text userId) override;
  void Pay(Text serverNum, Text serverName, Text playerId, Text playerName, Text amount, Text extra,
           Text orderId, Text productName, Text productContent, Text playerLevel, Text sign,
           Text guid) override;
  void UpdateRole(Text scenes, Text serverId, Text serverName, Text roleId, Text roleName,
                  Text roleLeve, Text roleCTime, Text rolePower, Text guid) override;
  void ExitGame() override;
  void Toast(Text msg) override;

  // The named activity method's text result, called without arguments; the empty text without
  // an activity or when the call fails (logged as a failed call is).
  std::string CallReturn(std::string_view funcName);

 private:
  void Call(std::string_view funcName, std::initializer_list<std::string> args = {});
  // Both ids of the module equal the empty text.
  static bool Skip();

  alder::AndroidJavaClass _playerClass;
  std::shared_ptr<alder::AndroidJavaObject> _activity;
};

}  // namespace CorvidFramework::Core
