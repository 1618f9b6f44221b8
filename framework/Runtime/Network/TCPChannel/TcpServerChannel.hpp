#pragma once
// A server channel over the TCP message transport, listening on every IPv4 interface.
//
//   auto channel = std::make_shared<TcpServerChannel>("gate", 9000);
//   channel->add_OnDataReceived([](int id, const std::vector<std::uint8_t>& data) { ... });
//   channel->Start();
//   FCorvid::Network()->AddChannel(channel);
//
// The connected and disconnected listeners sit on the transport server itself. Close() stops
// the server, forgets the data listeners, raises OnAbort and forgets its listeners too. At most
// 100 received messages are raised per tick. Any peer may connect: who it is, is for the
// application to establish. Thread use: as KcpClientChannel; OnAbort runs on the thread that
// closes.
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/net/tcp_server.hpp"
#include "framework/Runtime/Network/Channels/Base/INetworkServerChannel.hpp"

namespace CorvidFramework::Core {

class TcpServerChannel final : public INetworkServerChannel {
 public:
  TcpServerChannel(std::string channelName, int port);
  ~TcpServerChannel() override;

  // The listener's local end point ("0.0.0.0:9000"); "" before Start.
  std::string Host() const override;
  int Port() const override;
  std::string ChannelName() const override;
  void set_ChannelName(std::string value) override;
  void Close() override;
  void TickRefresh() override;

  void add_OnConnected(ConnectedHandler handler) override;
  void remove_OnConnected(const ConnectedHandler& handler) override;
  void add_OnDisconnected(DisconnectedHandler handler) override;
  void remove_OnDisconnected(const DisconnectedHandler& handler) override;
  void add_OnDataReceived(DataHandler handler) override;
  void remove_OnDataReceived(const DataHandler& handler) override;
  void add_OnAbort(alder::Action<> handler);
  void remove_OnAbort(const alder::Action<>& handler);

  bool Active() const override;
  // The transport's outcome: false (logged) when active, the port is outside 0-65535 or the
  // bind fails. Port 0 takes a free port.
  bool Start() override;
  // False for an unknown connection or a message longer than TcpConstants::MaxMessageSize.
  bool SendMessage(int connectionId, std::span<const std::uint8_t> data) override;
  // False for an unknown connection.
  bool Disconnect(int connectionId) override;
  std::string GetConnectionAddress(int connectionId) const override;

 private:
  mutable std::recursive_mutex _mutex;  // as KcpClientChannel's
  std::string _channelName;
  int _port;
  bool _dataHook = false;  // as TcpClientChannel's
  alder::Event<int, const std::vector<std::uint8_t>&> _onDataReceived;
  alder::Event<> _onAbort;
  alder::net::TcpServer server;
};

}  // namespace CorvidFramework::Core
