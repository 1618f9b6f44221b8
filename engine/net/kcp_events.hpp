#pragma once
// Events a KCP transport collects under its lock during a tick and raises after letting go of
// it, so a listener may call back into the transport (or another thread may) without a
// deadlock. Message bytes live in one buffer that keeps its capacity: a steady tick allocates
// nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/kcp_config.hpp"

namespace alder::net::detail {

struct KcpEvent {
  enum class Type : std::uint8_t { Connected, Data, Disconnected, Error };
  Type type = Type::Connected;
  int connectionId = 0;
  KcpChannel channel = KcpChannel::Reliable;
  KcpErrorCode code = KcpErrorCode::Unexpected;
  std::size_t offset = 0, size = 0;
  std::string reason;
};

class KcpEventQueue {
 public:
  // `endPoint`: the server's text of the peer ("127.0.0.1:50000"), carried so a listener gets
  // it even when the connection is gone again by the time events are raised.
  void Connected(int id, std::string endPoint = {}) {
    Push(KcpEvent::Type::Connected, id);
    _events.back().reason = std::move(endPoint);
  }
  void Disconnected(int id) { Push(KcpEvent::Type::Disconnected, id); }
  void Error(int id, KcpErrorCode code, std::string reason) {
    KcpEvent& e = _events.emplace_back();
    e.type = KcpEvent::Type::Error;
    e.connectionId = id;
    e.code = code;
    e.reason = std::move(reason);
  }
  void Data(int id, std::span<const std::uint8_t> bytes, KcpChannel channel) {
    KcpEvent& e = _events.emplace_back();
    e.type = KcpEvent::Type::Data;
    e.connectionId = id;
    e.channel = channel;
    e.offset = _bytes.size();
    e.size = bytes.size();
    _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
  }

  bool empty() const { return _events.empty(); }
  const std::vector<KcpEvent>& events() const { return _events; }
  std::span<const std::uint8_t> BytesOf(const KcpEvent& e) const {
    return std::span<const std::uint8_t>(_bytes.data() + e.offset, e.size);
  }
  void Clear() {
    _events.clear();
    _bytes.clear();
  }
  void Swap(KcpEventQueue& other) {
    _events.swap(other._events);
    _bytes.swap(other._bytes);
  }

 private:
  void Push(KcpEvent::Type type, int id) {
    KcpEvent& e = _events.emplace_back();
    e.type = type;
    e.connectionId = id;
  }

  std::vector<KcpEvent> _events;
  std::vector<std::uint8_t> _bytes;
};

}  // namespace alder::net::detail
