#pragma once
// What the network module knows of a channel: its name, its end point and its two calls. An
// event of a channel interface is an add_/remove_ pair, as the facade's setters are set_.
// Thread use: the channels guard their own state, so these may be called from the main thread
// while the module's ticking thread runs TickRefresh; listeners run on the ticking thread.
#include <string>

namespace CorvidFramework::Core {

class INetworkChannel {
 public:
  virtual ~INetworkChannel() = default;

  virtual std::string Host() const = 0;
  virtual int Port() const = 0;
  virtual std::string ChannelName() const = 0;
  virtual void set_ChannelName(std::string value) = 0;
  virtual void Close() = 0;
  // Runs the transport's tick, which raises every event of the channel.
  virtual void TickRefresh() = 0;
};

}  // namespace CorvidFramework::Core
