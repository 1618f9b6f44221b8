#pragma once
// The UDP socket of a KCP transport: non-blocking, with the buffer sizes asked and the sizes
// the kernel granted logged (it caps them at net.core.[rw]mem_max).
#include <netinet/in.h>

#include <string>

#include "engine/net/kcp_config.hpp"
#include "engine/net/net_socket.hpp"

namespace alder::net::detail {

// `who` names the transport in the log ("KcpServer", "KcpClient"). Invalid handle and the
// reason in `error` on failure.
SocketHandle OpenKcpSocket(const KcpConfig& config, const char* who, std::string& error);

}  // namespace alder::net::detail
