#pragma once
// A channel that listens for many peers, each known by a connection id. Any peer may connect:
// establishing who it is is the application's (docs/network.md).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/Network/Channels/Base/INetworkChannel.hpp"

namespace CorvidFramework::Core {

class INetworkServerChannel : public INetworkChannel {
 public:
  using ConnectedHandler = alder::Action<int, const std::string&>;  // (connection id, address)
  using DisconnectedHandler = alder::Action<int>;
  using DataHandler = alder::Action<int, const std::vector<std::uint8_t>&>;

  virtual void add_OnConnected(ConnectedHandler handler) = 0;
  virtual void remove_OnConnected(const ConnectedHandler& handler) = 0;
  virtual void add_OnDisconnected(DisconnectedHandler handler) = 0;
  virtual void remove_OnDisconnected(const DisconnectedHandler& handler) = 0;
  virtual void add_OnDataReceived(DataHandler handler) = 0;
  virtual void remove_OnDataReceived(const DataHandler& handler) = 0;
  virtual bool Active() const = 0;
  virtual bool Start() = 0;
  virtual bool SendMessage(int connectionId, std::span<const std::uint8_t> data) = 0;
  virtual bool Disconnect(int connectionId) = 0;
  virtual std::string GetConnectionAddress(int connectionId) const = 0;
};

}  // namespace CorvidFramework::Core
