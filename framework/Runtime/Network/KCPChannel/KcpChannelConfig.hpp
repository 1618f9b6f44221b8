#pragma once
// The record both KCP channels build their transport with. Every value is set here rather than
// taken from the transport's defaults, so the channels keep speaking as their peers expect
// whatever the transport's defaults become.
#include "engine/net/kcp_config.hpp"

namespace CorvidFramework::Core {

alder::net::KcpConfig MakeKcpChannelConfig();

}  // namespace CorvidFramework::Core
