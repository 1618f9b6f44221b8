/*
 * Turns each SDK request into a call by method name on the host activity, with every outgoing
 * request passing through Call. Most requests ask Skip first, which reads the ids from the live
 * SDKManager, so a change of ids takes effect at the next request. What the activity throws is
 * caught here and handed to LogCallFailure, so callers need no error handling.
 */
#include "framework/Runtime/SDKManager/SDKForAndroid.hpp"

#include <exception>
#include <span>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/SDKManager/SDKManager.hpp"

namespace CorvidFramework::Core {

namespace {

// The error object's text, as the any-object form of LogError writes it.
void LogCallFailure() noexcept {
  try {
    // Rethrows the exception being handled, so this may run only inside a catch block; elsewhere
    // the bare throw would end the program. Handlers are tried from the top: an engine exception
    // is logged as itself, another standard one by its what() text.
    throw;
  } catch (const alder::Exception& error) {
    LogCorvid::LogError(error);
  } catch (const std::exception& error) {
    LogCorvid::LogError(alder::Exception(error.what()));
  } catch (...) {
    LogCorvid::LogError(alder::Exception());
  }
}

}  // namespace

SDKForAndroid::SDKForAndroid()
    : _playerClass(std::string(alder::AndroidJavaClass::kPlayerActivityClass)),
      _activity(_playerClass.GetStatic("currentActivity")) {}

bool SDKForAndroid::Skip() {
  const SDKManager* module = SDKManager::Instance();
  // Without the module there are no ids to send with: the request goes nowhere.
  if (!module) return true;
  // A null id compares unequal to "": ids "" and "" skip, while "" and "7", or null and "", do
  // not.
  return module->platformId == "" && module->channelId == "";
}

void SDKForAndroid::Call(std::string_view funcName, std::initializer_list<std::string> args) {
  if (!_activity) return;
  try {
    // The span only views the caller's list, which lives until this call returns.
    _activity->Call(funcName, std::span<const std::string>(args.begin(), args.size()));
  } catch (...) {
    LogCallFailure();
  }
}

std::string SDKForAndroid::CallReturn(std::string_view funcName) {
  if (!_activity) return {};
  try {
    return _activity->CallString(funcName, {});
  } catch (...) {
    LogCallFailure();
    // The same value as a host method that returned an empty text, so callers can't tell the two
    // apart by the result.
    return {};
  }
}

void SDKForAndroid::Init() { Call("SDKInit"); }

void SDKForAndroid::Login() {
  if (!Skip()) Call("SDKLogin");
}

void SDKForAndroid::Logout() {
  if (!Skip()) Call("SDKLogout");
}

void SDKForAndroid::SwitchAccount() {
  if (!Skip()) Call("SDKSwitchAccount");
}

void SDKForAndroid::LoadVideoAd(Text id, Text userId) {
  if (!Skip()) Call("SDKLoadVideoAd", {id, userId});
}

void SDKForAndroid::ShowVideoAd(Text id, Text userId) {
  if (!Skip()) Call("SDKShowVideoAd", {id, userId});
}

void SDKForAndroid::Pay(Text serverNum, Text serverName, Text playerId, Text playerName,
                        Text amount, Text extra, Text orderId, Text productName,
                        Text productContent, Text playerLevel, Text sign, Text guid) {
  if (Skip()) return;
  // The host gets these by position. They share one type, so a swapped pair would still compile.
  Call("SDKPay", {serverNum, serverName, playerId, playerName, amount, extra, orderId, productName,
                  productContent, playerLevel, sign, guid});
}

void SDKForAndroid::UpdateRole(Text scenes, Text serverId, Text serverName, Text roleId,
                               Text roleName, Text roleLeve, Text roleCTime, Text rolePower,
                               Text guid) {
  if (Skip()) return;
  Call("SDKUpdateRole",
       {scenes, serverId, serverName, roleId, roleName, roleLeve, roleCTime, rolePower, guid});
}

void SDKForAndroid::ExitGame() {
  if (!Skip()) Call("SDKExit");
}

void SDKForAndroid::Toast(Text msg) {
  if (!Skip()) Call("AndroidToast", {msg});
}

}  // namespace CorvidFramework::Core
