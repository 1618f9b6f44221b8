#pragma once
// The engine under both TCP transports: its sockets (a listener, connections) live on one I/O
// thread that polls them with an eventfd, which Send and Stop use to wake it. Received
// messages and connection changes wait in a queue under the lock until Drain hands them out,
// unlocked, on the caller's thread. Every queue is bounded by the configuration.
#include <netinet/in.h>
#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/net_socket.hpp"
#include "engine/net/tcp_config.hpp"
#include "engine/net/tcp_frame.hpp"

namespace alder::net::detail {

struct TcpEvent {
  enum class Type : std::uint8_t { Connected, Data, Disconnected };
  Type type = Type::Connected;
  int connectionId = 0;
  std::string address;
  std::vector<std::uint8_t> data;
};

class TcpIo {
 public:
  TcpIo(TcpConfig config, const char* who);
  ~TcpIo();
  TcpIo(const TcpIo&) = delete;
  TcpIo& operator=(const TcpIo&) = delete;

  const TcpConfig& config() const { return _config; }

  // Server: binds and listens (logged on failure).
  bool Listen(const sockaddr_in& address);
  // Client: starts a non-blocking connect as connection `id`; the thread finishes it.
  bool Connect(const sockaddr_in& address, int id);
  bool Send(int id, std::span<const std::uint8_t> data);
  // Closes one connection; its disconnection is queued. False when unknown.
  bool Drop(int id);
  // Stops the thread, closes the listener and every connection (each disconnection queued).
  void Stop();
  // Queues a disconnection for a connection that never got a socket (a failed resolve).
  void QueueDisconnected(int id);

  bool listening() const;
  bool IsOpen(int id) const;  // connected (not just connecting)
  bool IsKnown(int id) const;
  std::string AddressOf(int id) const;
  std::string LocalEndPoint() const;
  int LocalPort() const;
  std::size_t ConnectionCount() const;
  std::size_t PendingMessages() const;

  // Hands the queued events, in order, to `raise` until `limit` messages were handed (the
  // connection changes between them do not count). Returns the messages handed.
  template <class Raise>
  std::size_t Drain(std::size_t limit, Raise&& raise);

 private:
  struct Stream {
    SocketHandle socket;
    sockaddr_in address{};
    bool connecting = false;
    bool closed = false;
    TcpFrameReader reader;
    std::vector<std::uint8_t> out;
    std::size_t outAt = 0;
    std::size_t queued = 0;
    explicit Stream(std::size_t max) : reader(max) {}
  };

  void StartThread();
  void Run(std::stop_token stop);
  void Pass();
  void Accept();
  void ReadFrom(int id, Stream& stream);
  void WriteTo(int id, Stream& stream);
  void Close(int id, Stream& stream, const std::string& why);
  void Wake();

  TcpConfig _config;
  const char* _who;
  mutable std::mutex _mutex;
  SocketHandle _wake;  // eventfd
  SocketHandle _listener;
  sockaddr_in _local{};
  int _nextId = 1;
  std::size_t _pendingMessages = 0;
  std::map<int, Stream> _streams;
  std::deque<TcpEvent> _queue;
  std::vector<TcpEvent> _raising;
  std::vector<pollfd> _pollFds;
  std::vector<int> _pollIds;
  std::vector<std::uint8_t> _readBuffer;
  std::jthread _thread;
};

template <class Raise>
std::size_t TcpIo::Drain(std::size_t limit, Raise&& raise) {
  std::size_t messages = 0;
  {
    std::lock_guard lock(_mutex);
    while (!_queue.empty()) {
      TcpEvent& front = _queue.front();
      if (front.type == TcpEvent::Type::Data) {
        if (messages == limit) break;
        ++messages;
        --_pendingMessages;
        auto it = _streams.find(front.connectionId);
        if (it != _streams.end() && it->second.queued > 0) --it->second.queued;
      }
      _raising.push_back(std::move(front));
      _queue.pop_front();
    }
  }
  // Handed over even when a listener throws: what was taken is not raised twice.
  struct Done {
    std::vector<TcpEvent>& raising;
    ~Done() { raising.clear(); }
  } done{_raising};
  for (TcpEvent& e : _raising) raise(e);
  return messages;
}

}  // namespace alder::net::detail
