#pragma once
// The bridge to the native platform SDK the host application carries: login, logout, account
// switch, payment, rewarded video, role reports, exit and toasts go out as calls on the host
// activity (SDKForAndroid); results come back as native messages to this component's object,
// "SDKManager", which logs each (tagged "[SDK日志]") and dispatches its MessageEvent on the bus.
//
//   FCorvid::SDK()->SDKStart("2", "7");
//   bus->AddEventListener(MessageEvent::SDKOnLoginSuccess, MessageCallback(this, &Game::OnLogin),
//   this); FCorvid::SDK()->SDKLogin();     // later: userId, userName and token hold the account
//
// Results are claims, unchecked: they reach the module only as native messages (the handlers
// are private and take a NativeText, which nothing but the delivery makes), the token is never
// logged, and the application has its server verify the token and every payment before it grants
// anything (docs/sdk-bridge.md). A success whose JSON does not read logs an SDK error and is
// announced as the failure of its request. Main thread only; no ticks.
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/reflection/reflect_access.hpp"
#include "engine/platform/native_message.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingletonActor.hpp"
#include "framework/Runtime/SDKManager/SDKBase.hpp"

namespace CorvidFramework::Core {

class SDKManager final : public ModuleSingletonActor<SDKManager>, public IModule {
  ALDER_REFLECT_FRIEND(SDKManager);

 public:
  using Text = const std::string&;
  // An id the application may leave null, which is not the empty text for the skip rule.
  using Id = std::optional<std::string>;

  SDKManager();
  ~SDKManager() override;

  // Stores both ids, makes a new Android bridge (on every platform) and calls its Init.
  void SDKStart(Id platformId, Id channelId);

  // Each forwards to the bridge's operation; without a bridge it does nothing.
  void SDKInit();
  void SDKLogin();
  void SDKLogout();
  void SDKSwitchAccount();
  void SDKLoadVideoAd(Text id, Text userId);
  void SDKShowVideoAd(Text id, Text userId);
  void SDKPay(Text serverNum, Text serverName, Text playerId, Text playerName, Text amount,
              Text extra, Text orderId, Text productName, Text productContent, Text playerLevel,
              Text sign, Text guid);
  void SDKUpdateRole(Text scenes, Text serverId, Text serverName, Text roleId, Text roleName,
                     Text roleLeve, Text roleCTime, Text rolePower, Text guid);
  void SDKExitGame();
  void SDKToast(Text msg);

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  // Destroys the module's scene object; results arriving later find no receiver.
  void OnTermination() override;

  std::unique_ptr<SDKBase> sdk;
  Id platformId = std::string();
  Id channelId = std::string();
  // The account of the last login or account switch.
  std::string userId;
  std::string userName;
  std::string token;

 private:
  // Native results, one text each (SDKManager.cpp registers them native-callable); the
  // NativeText argument keeps every other call by name out.
  void OnInitSuccess(alder::NativeText message);
  void OnInitFail(alder::NativeText message);
  void OnLoginSuccess(alder::NativeText message);
  void OnLoginFail(alder::NativeText message);
  void OnSwitchAccountSuccess(alder::NativeText message);
  void OnLogoutSuccess(alder::NativeText message);
  void OnPaySuccess(alder::NativeText message);
  void OnPayFail(alder::NativeText message);
  void OnPayCancel(alder::NativeText message);
  void OnExitSuccess(alder::NativeText message);

  // Copies an account result into the fields; false (logged, failure dispatched) when the text
  // does not read.
  bool TakeAccount(const char* handler, const std::string& text);
};

}  // namespace CorvidFramework::Core
