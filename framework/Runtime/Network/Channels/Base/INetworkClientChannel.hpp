#pragma once
// A channel that connects to one server. A received message reaches the data listeners as a
// new array holding exactly its bytes, which a listener may keep.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/Network/Channels/Base/INetworkChannel.hpp"

namespace CorvidFramework::Core {

class INetworkClientChannel : public INetworkChannel {
 public:
  using DataHandler = alder::Action<const std::vector<std::uint8_t>&>;

  virtual void add_OnConnected(alder::Action<> handler) = 0;
  virtual void remove_OnConnected(const alder::Action<>& handler) = 0;
  virtual void add_OnDataReceived(DataHandler handler) = 0;
  virtual void remove_OnDataReceived(const DataHandler& handler) = 0;
  virtual void add_OnDisconnected(alder::Action<> handler) = 0;
  virtual void remove_OnDisconnected(const alder::Action<>& handler) = 0;
  virtual bool IsConnect() const = 0;
  virtual void Connect(std::string host, int port) = 0;
  virtual bool SendMessage(std::span<const std::uint8_t> data) = 0;
};

}  // namespace CorvidFramework::Core
