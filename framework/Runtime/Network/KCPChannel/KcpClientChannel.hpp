#pragma once
// A client channel over the KCP transport (KCP over UDP), reliable or unreliable per message.
//
//   auto channel = std::make_shared<KcpClientChannel>("battle");
//   channel->add_OnDataReceived([](const std::vector<std::uint8_t>& data) { ... });
//   channel->Connect("10.0.0.2", 7777);
//   FCorvid::Network()->AddChannel(channel);
//   channel->SendMessage(KcpReliableType::Unreliable, bytes);
//
// A disconnection drops the connected, data and disconnected listeners (the error listeners
// stay): who connects again registers them again. Errors read "Kind-reason" ("Timeout-...").
// Thread use: any thread may call; one thread ticks (the module's), and every listener runs
// inside that tick.
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/net/kcp_client.hpp"
#include "engine/net/kcp_config.hpp"
#include "framework/Runtime/Network/Channels/Base/INetworkClientChannel.hpp"
#include "framework/Runtime/Network/KCPChannel/KcpReliableType.hpp"

namespace CorvidFramework::Core {

class KcpClientChannel final : public INetworkClientChannel {
 public:
  using ErrorHandler = alder::Action<const std::string&>;

  explicit KcpClientChannel(std::string channelName);
  ~KcpClientChannel() override;

  std::string Host() const override;
  int Port() const override;
  std::string ChannelName() const override;
  void set_ChannelName(std::string value) override;
  // Disconnects the transport client.
  void Close() override;
  void TickRefresh() override;

  void add_OnConnected(alder::Action<> handler) override;
  void remove_OnConnected(const alder::Action<>& handler) override;
  void add_OnDataReceived(DataHandler handler) override;
  void remove_OnDataReceived(const DataHandler& handler) override;
  void add_OnDisconnected(alder::Action<> handler) override;
  void remove_OnDisconnected(const alder::Action<>& handler) override;
  void add_OnError(ErrorHandler handler);
  void remove_OnError(const ErrorHandler& handler);

  bool IsConnect() const override;
  // A port outside 1-65535 is refused by the transport (logged), never cut to 16 bits.
  void Connect(std::string host, int port) override;
  // Reliable. False when not connected or the transport refused the message.
  bool SendMessage(std::span<const std::uint8_t> data) override;
  // Unreliable for KcpReliableType::Unreliable, reliable for every other value.
  bool SendMessage(KcpReliableType reliableType, std::span<const std::uint8_t> data);

 private:
  void OnClientConnected();
  void OnClientData(std::span<const std::uint8_t> data);
  void OnClientDisconnected();
  void OnClientError(alder::net::KcpErrorCode code, std::string_view reason);

  // Guards the stored values and the listener lists; the tick holds it while the transport
  // raises, so a listener added from another thread never races the raising.
  mutable std::recursive_mutex _mutex;
  std::string _channelName;
  std::string _host;
  int _port = 0;
  alder::Event<> _onConnected;
  alder::Event<const std::vector<std::uint8_t>&> _onDataReceived;
  alder::Event<> _onDisconnected;
  alder::Event<const std::string&> _onError;
  const alder::net::KcpConfig config;
  alder::net::KcpClient client;
};

}  // namespace CorvidFramework::Core
