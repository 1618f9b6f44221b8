#pragma once
// The KCP transport's server with the text of its socket's local end point ("0.0.0.0:7777";
// "" while it is not listening).
#include <string>

#include "engine/net/kcp_server.hpp"

namespace CorvidFramework::Core {

class KcpServerEndPoint : public alder::net::KcpServer {
 public:
  using alder::net::KcpServer::KcpServer;

  std::string IPAddress() const { return LocalEndPoint(); }
};

}  // namespace CorvidFramework::Core
