#include "framework/Runtime/Network/Channels/Base/NetworkLogRoute.hpp"

#include <string_view>

#include "engine/net/net_log.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

void RouteNetworkLogToCorvid() {
  // An empty argument array: a transport's text may hold braces and is written as it is.
  alder::net::NetLog::SetHooks(
      [](std::string_view text) { LogCorvid::LogNet(text, LogCorvid::Args{}); },
      [](std::string_view text) { LogCorvid::LogWarning(text, LogCorvid::Args{}); },
      [](std::string_view text) { LogCorvid::LogError(text, LogCorvid::Args{}); });
}

}  // namespace CorvidFramework::Core
