#pragma once
// Points the transports' three process-wide log hooks at the framework logger: information to
// LogCorvid::LogNet, warnings to LogWarning, errors to LogError, each written unformatted.
// Every channel's constructor calls it; the hooks are shared by every transport.
namespace CorvidFramework::Core {

void RouteNetworkLogToCorvid();

}  // namespace CorvidFramework::Core
