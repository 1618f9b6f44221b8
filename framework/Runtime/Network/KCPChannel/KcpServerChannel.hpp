#pragma once
// A server channel over the KCP transport: listens on its port on every IPv4 interface.
//
//   auto channel = std::make_shared<KcpServerChannel>("lobby", 7777);
//   channel->add_OnDataReceived([](int id, const std::vector<std::uint8_t>& data) { ... });
//   channel->Start();
//   FCorvid::Network()->AddChannel(channel);
//
// OnConnected gets the peer's address and port; GetConnectionAddress the address alone.
// Errors read "Kind-reason" with the connection id first. Any peer may connect: who it is, is
// for the application to establish. Thread use: as KcpClientChannel.
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/net/kcp_config.hpp"
#include "framework/Runtime/Network/Channels/Base/INetworkServerChannel.hpp"
#include "framework/Runtime/Network/KCPChannel/KcpReliableType.hpp"
#include "framework/Runtime/Network/KCPChannel/KcpServerEndPoint.hpp"

namespace CorvidFramework::Core {

class KcpServerChannel final : public INetworkServerChannel {
 public:
  using ErrorHandler = alder::Action<int, const std::string&>;

  KcpServerChannel(std::string channelName, std::uint16_t port);
  ~KcpServerChannel() override;

  // The server's local end point ("0.0.0.0:7777"); "" before Start.
  std::string Host() const override;
  int Port() const override;
  std::string ChannelName() const override;
  void set_ChannelName(std::string value) override;
  // Stops the server; the disconnections of its connections come with the next tick.
  void Close() override;
  void TickRefresh() override;

  void add_OnConnected(ConnectedHandler handler) override;
  void remove_OnConnected(const ConnectedHandler& handler) override;
  void add_OnDisconnected(DisconnectedHandler handler) override;
  void remove_OnDisconnected(const DisconnectedHandler& handler) override;
  void add_OnDataReceived(DataHandler handler) override;
  void remove_OnDataReceived(const DataHandler& handler) override;
  void add_OnError(ErrorHandler handler);
  void remove_OnError(const ErrorHandler& handler);

  bool Active() const override;
  // False when already active, or when the transport could not listen (logged). Port 0 takes
  // a free port.
  bool Start() override;
  // Reliable. False for an unknown connection or a refused message.
  bool SendMessage(int connectionId, std::span<const std::uint8_t> data) override;
  bool SendMessage(KcpReliableType reliableType, int connectionId,
                   std::span<const std::uint8_t> data);
  // False for an unknown connection.
  bool Disconnect(int connectionId) override;
  // The remote address without its port; "" for an unknown connection.
  std::string GetConnectionAddress(int connectionId) const override;

 private:
  void OnServerData(int connectionId, std::span<const std::uint8_t> data);
  void OnServerError(int connectionId, alder::net::KcpErrorCode code, std::string_view reason);

  mutable std::recursive_mutex _mutex;  // as KcpClientChannel's
  std::string _channelName;
  std::uint16_t _port;
  alder::Event<int, const std::string&> _onConnected;
  alder::Event<int> _onDisconnected;
  alder::Event<int, const std::vector<std::uint8_t>&> _onDataReceived;
  alder::Event<int, const std::string&> _onError;
  const alder::net::KcpConfig config;
  KcpServerEndPoint server;
};

}  // namespace CorvidFramework::Core
