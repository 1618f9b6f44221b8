/*
 * Carries requests out to the native SDK and its results back in. SDKStart stores the ids and
 * makes the bridge, and the other SDK methods pass their arguments to it. Answers arrive later
 * through the On... handlers, which log the result in most cases and then dispatch an event on the
 * message bus. The events carry no data, so an account result is stored in the module's fields
 * before its event goes out.
 */
#include "framework/Runtime/SDKManager/SDKManager.hpp"

#include <utility>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "engine/platform/native_message.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/SDKManager/SDKForAndroid.hpp"
#include "framework/Runtime/SDKManager/SDKResults.hpp"

// The result handlers are open to native messages and to nothing else by name.
ALDER_TYPE(CorvidFramework::Core::SDKManager, alder::ActorBehaviour,
           "CorvidFramework.Core.SDKManager", interfaces(CorvidFramework::Core::IModule),
           methods(OnInitSuccess, OnInitFail, OnLoginSuccess, OnLoginFail, OnSwitchAccountSuccess,
                   OnLogoutSuccess, OnPaySuccess, OnPayFail, OnPayCancel, OnExitSuccess),
           method_traits(OnInitSuccess, alder::NativeCallable),
           method_traits(OnInitFail, alder::NativeCallable),
           method_traits(OnLoginSuccess, alder::NativeCallable),
           method_traits(OnLoginFail, alder::NativeCallable),
           method_traits(OnSwitchAccountSuccess, alder::NativeCallable),
           method_traits(OnLogoutSuccess, alder::NativeCallable),
           method_traits(OnPaySuccess, alder::NativeCallable),
           method_traits(OnPayFail, alder::NativeCallable),
           method_traits(OnPayCancel, alder::NativeCallable),
           method_traits(OnExitSuccess, alder::NativeCallable));

namespace CorvidFramework::Core {

namespace {

void Dispatch(MessageEvent event) {
  // Without a bus the event is lost; nothing keeps it for later listeners.
  if (MessageManager* bus = MessageManager::Instance()) bus->DispatchEvent(event);
}

// "<handler>：<text>", the SDK-tagged line of a result.
void LogResult(const char* handler, const std::string& text) {
  LogCorvid::LogSDK(std::string(handler) + "：" + text);
}

// A success whose record does not read is no success: say so (without the text, which may
// hold the token) and let the request's failure listeners hear of it.
void Unreadable(const char* handler, MessageEvent failure) {
  LogCorvid::LogError(std::string(handler) + "：无法读取结果");
  Dispatch(failure);
}

}  // namespace

SDKManager::SDKManager() = default;
SDKManager::~SDKManager() = default;

// Must come before any other request. Calling it again replaces the bridge, and the new one
// fetches the current activity afresh. With ids "" and "" the Init below still reaches the host,
// but a following SDKLogin is dropped by the bridge until an id changes.
void SDKManager::SDKStart(Id platformId, Id channelId) {
  ALDER_ASSERT_MAIN_THREAD();
  this->platformId = std::move(platformId);
  this->channelId = std::move(channelId);
  sdk = std::make_unique<SDKForAndroid>();
  sdk->Init();
}

// Repeats the bridge's Init without touching the ids or making a new bridge.
void SDKManager::SDKInit() {
  if (sdk) sdk->Init();
}
// A request made before SDKStart is lost, not queued, and raises no failure event, so a caller
// waiting for a login result would wait in vain.
void SDKManager::SDKLogin() {
  if (sdk) sdk->Login();
}
void SDKManager::SDKLogout() {
  if (sdk) sdk->Logout();
}
void SDKManager::SDKSwitchAccount() {
  if (sdk) sdk->SwitchAccount();
}
// The handlers below cover init, login, account switch, logout, payment and exit; the video ad
// requests have no result event here.
void SDKManager::SDKLoadVideoAd(Text id, Text userId) {
  if (sdk) sdk->LoadVideoAd(id, userId);
}
void SDKManager::SDKShowVideoAd(Text id, Text userId) {
  if (sdk) sdk->ShowVideoAd(id, userId);
}
// Returns nothing about the outcome: that comes later through OnPaySuccess, OnPayFail or
// OnPayCancel. The order of the twelve texts must match SDKBase::Pay, as the compiler can't notice
// two of them swapped.
void SDKManager::SDKPay(Text serverNum, Text serverName, Text playerId, Text playerName,
                        Text amount, Text extra, Text orderId, Text productName,
                        Text productContent, Text playerLevel, Text sign, Text guid) {
  if (sdk)
    sdk->Pay(serverNum, serverName, playerId, playerName, amount, extra, orderId, productName,
             productContent, playerLevel, sign, guid);
}
void SDKManager::SDKUpdateRole(Text scenes, Text serverId, Text serverName, Text roleId,
                               Text roleName, Text roleLeve, Text roleCTime, Text rolePower,
                               Text guid) {
  if (sdk)
    sdk->UpdateRole(scenes, serverId, serverName, roleId, roleName, roleLeve, roleCTime, rolePower,
                    guid);
}
void SDKManager::SDKExitGame() {
  if (sdk) sdk->ExitGame();
}
void SDKManager::SDKToast(Text msg) {
  if (sdk) sdk->Toast(msg);
}

// Creating the module contacts no SDK; the bridge exists only after SDKStart.
void SDKManager::OnInit(const std::any& /*createParam*/) {}

void SDKManager::OnTermination() { alder::Destroy(sceneObject()); }

bool SDKManager::TakeAccount(const char* handler, const std::string& text) {
  // Read into a local record first, because a failed read leaves its target unspecified. The
  // account held so far thus survives an unreadable result whole.
  UserInfo info;
  if (!detail::ReadResult(text, info)) {
    // Used for login and account switch alike, so a listener waiting for a switch must also listen
    // for SDKOnLoginFail.
    Unreadable(handler, MessageEvent::SDKOnLoginFail);
    return false;
  }
  // Reached only after a complete read, so the three fields change together and never mix two
  // accounts.
  userId = std::move(info.userId);
  userName = std::move(info.userName);
  token = std::move(info.token);
  return true;
}

void SDKManager::OnInitSuccess(alder::NativeText message) {
  const std::string& text = message.Text();
  LogResult("OnInitSuccess", text);
  Dispatch(MessageEvent::SDKOnInitSuccess);
}

void SDKManager::OnInitFail(alder::NativeText message) {
  const std::string& text = message.Text();
  LogResult("OnInitFail", text);
  Dispatch(MessageEvent::SDKOnInitFail);
}

void SDKManager::OnLoginSuccess(alder::NativeText message) {
  const std::string& text = message.Text();
  if (!TakeAccount("OnLoginSuccess", text)) return;
  // Logs the user id instead of the message, which holds the token. The fields are already set
  // here, so login listeners can read the new account.
  LogResult("OnLoginSuccess", userId);
  Dispatch(MessageEvent::SDKOnLoginSuccess);
}

// Leaves the account fields alone: after a failed second login they still hold the first account.
void SDKManager::OnLoginFail(alder::NativeText message) {
  const std::string& text = message.Text();
  LogResult("OnLoginFail", text);
  Dispatch(MessageEvent::SDKOnLoginFail);
}

void SDKManager::OnSwitchAccountSuccess(alder::NativeText message) {
  const std::string& text = message.Text();
  if (!TakeAccount("OnSwitchAccountSuccess", text)) return;
  // Unlike a login, a successful switch writes no log line; listeners find the new account in the
  // fields.
  Dispatch(MessageEvent::SDKOnSwitchAccountSuccess);
}

// The account fields keep their values after a logout, until the next account result overwrites
// them.
void SDKManager::OnLogoutSuccess(alder::NativeText message) {
  const std::string& text = message.Text();
  LogResult("OnLogoutSuccess", text);
  Dispatch(MessageEvent::SDKOnLogoutSuccess);
}

void SDKManager::OnPaySuccess(alder::NativeText message) {
  const std::string& text = message.Text();
  // Lives only for this call. The order ids reach the log but not the event, so listeners learn
  // that a payment was reported, not which one.
  PayResult result;
  if (!detail::ReadResult(text, result)) {
    Unreadable("OnPaySuccess", MessageEvent::SDKOnPayFail);
    return;
  }
  // Two lines under the same handler name: orderId comes first, cpOrderId second.
  LogResult("OnPaySuccess", result.orderId);
  LogResult("OnPaySuccess", result.cpOrderId);
  Dispatch(MessageEvent::SDKOnPaySuccess);
}

void SDKManager::OnPayFail(alder::NativeText message) {
  const std::string& text = message.Text();
  LogResult("OnPayFail", text);
  Dispatch(MessageEvent::SDKOnPayFail);
}

void SDKManager::OnPayCancel(alder::NativeText message) {
  const std::string& text = message.Text();
  LogResult("OnPayCancel", text);
  // A cancelled payment has its own event, so listeners for SDKOnPayFail alone don't hear of it.
  Dispatch(MessageEvent::SDKOnPayCancel);
}

// Only announces the exit; closing the application is left to the listeners.
void SDKManager::OnExitSuccess(alder::NativeText message) {
  const std::string& text = message.Text();
  LogResult("OnExitSuccess", text);
  Dispatch(MessageEvent::SDKOnExitSuccess);
}

}  // namespace CorvidFramework::Core
