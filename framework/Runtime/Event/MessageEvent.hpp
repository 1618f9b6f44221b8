#pragma once
// The framework's own message ids. Applications use any other 32-bit values.
#include <cstdint>

namespace CorvidFramework::Core {

enum class MessageEvent : std::int32_t {
  Empty = 10000,
  ApplicationFocus = 10001,
  NotApplicationFocus = 10002,
  ApplicationQuit = 10003,
  SDKOnInitSuccess = 10004,
  SDKOnInitFail = 10005,
  SDKOnLoginSuccess = 10006,
  SDKOnLoginFail = 10007,
  SDKOnSwitchAccountSuccess = 10008,
  SDKOnLogoutSuccess = 10009,
  SDKOnPaySuccess = 10010,
  SDKOnPayFail = 10011,
  SDKOnPayCancel = 10012,
  SDKOnExitSuccess = 10013,
};

}  // namespace CorvidFramework::Core
