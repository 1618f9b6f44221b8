#include "framework/Runtime/Network/KCPChannel/KcpChannelConfig.hpp"

namespace CorvidFramework::Core {

alder::net::KcpConfig MakeKcpChannelConfig() {
  alder::net::KcpConfig config;
  config.DualMode = false;
  config.RecvBufferSize = 1024 * 1024 * 7;
  config.SendBufferSize = 1024 * 1024 * 7;
  config.Mtu = 1200;
  config.NoDelay = true;
  config.Interval = 1;
  config.FastResend = 0;
  config.CongestionWindow = false;
  config.SendWindowSize = 32000;
  config.ReceiveWindowSize = 128000;
  config.Timeout = 2000;
  config.MaxRetransmits = 40;
  // Every IPv4 interface, for the server; the client binds the same wildcard.
  config.BindAddress = "0.0.0.0";
  return config;
}

}  // namespace CorvidFramework::Core
