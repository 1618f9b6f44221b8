#pragma once
// A client channel over the TCP message transport (a 4-byte big-endian length, then the
// payload; at most TcpConstants::MaxMessageSize bytes).
//
//   auto channel = std::make_shared<TcpClientChannel>("chat");
//   channel->add_OnConnected([] { ... });
//   channel->Connect("10.0.0.2", 9000);   // the data listeners go with every Disconnect()
//   channel->add_OnDataReceived([](const std::vector<std::uint8_t>& data) { ... });
//   FCorvid::Network()->AddChannel(channel);
//
// The connected and disconnected listeners sit on the transport client itself and stay across
// connections; Close() raises OnAbort and keeps its listeners. At most 100 received messages
// are raised per tick. Thread use: as KcpClientChannel; OnAbort runs on the thread that closes.
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/net/tcp_client.hpp"
#include "framework/Runtime/Network/Channels/Base/INetworkClientChannel.hpp"

namespace CorvidFramework::Core {

class TcpClientChannel final : public INetworkClientChannel {
 public:
  explicit TcpClientChannel(std::string channelName);
  ~TcpClientChannel() override;

  std::string Host() const override;
  int Port() const override;
  std::string ChannelName() const override;
  void set_ChannelName(std::string value) override;
  // Disconnect(), then OnAbort.
  void Close() override;
  void TickRefresh() override;

  void add_OnConnected(alder::Action<> handler) override;
  void remove_OnConnected(const alder::Action<>& handler) override;
  void add_OnDataReceived(DataHandler handler) override;
  void remove_OnDataReceived(const DataHandler& handler) override;
  void add_OnDisconnected(alder::Action<> handler) override;
  void remove_OnDisconnected(const alder::Action<>& handler) override;
  void add_OnAbort(alder::Action<> handler);
  void remove_OnAbort(const alder::Action<>& handler);

  bool IsConnect() const override;
  // A port outside 1-65535 is refused by the transport (logged); the connection, or its
  // failure as a disconnection, is raised by a later tick.
  void Connect(std::string host, int port) override;
  // False when not connected or the message is longer than TcpConstants::MaxMessageSize.
  bool SendMessage(std::span<const std::uint8_t> data) override;
  // Ends the connection and forgets the data listeners; Connect installs the data hook again.
  void Disconnect();

 private:
  mutable std::recursive_mutex _mutex;  // as KcpClientChannel's
  std::string _channelName;
  std::string _host;
  int _port = 0;
  // The data hook: the transport's callback is set once and delivers only while this is set.
  bool _dataHook = false;
  alder::Event<const std::vector<std::uint8_t>&> _onDataReceived;
  alder::Event<> _onAbort;
  alder::net::TcpClient client;
};

}  // namespace CorvidFramework::Core
