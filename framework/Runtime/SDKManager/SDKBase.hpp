#pragma once
// The platform bridge of the SDK module: one virtual operation per request, empty here, so a
// platform that lacks one simply ignores it. Arguments are texts, passed on unchanged.
#include <string>

namespace CorvidFramework::Core {

class SDKBase {
 public:
  using Text = const std::string&;

  virtual ~SDKBase() = default;

  virtual void Init() {}
  virtual void Login() {}
  virtual void Logout() {}
  virtual void SwitchAccount() {}
  virtual void LoadVideoAd(Text /*id*/, Text /*userId*/) {}
  virtual void ShowVideoAd(Text /*id*/, Text /*userId*/) {}
  virtual void Pay(Text /*serverNum*/, Text /*serverName*/, Text /*playerId*/, Text /*playerName*/,
                   Text /*amount*/, Text /*extra*/, Text /*orderId*/, Text /*productName*/,
                   Text /*productContent*/, Text /*playerLevel*/, Text /*sign*/, Text /*guid*/) {}
  virtual void UpdateRole(Text /*scenes*/, Text /*serverId*/, Text /*serverName*/, Text /*roleId*/,
                          Text /*roleName*/, Text /*roleLeve*/, Text /*roleCTime*/,
                          Text /*rolePower*/, Text /*guid*/) {}
  virtual void ExitGame() {}
  virtual void Toast(Text /*msg*/) {}
};

}  // namespace CorvidFramework::Core
