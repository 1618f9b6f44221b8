/*
 * Runs non-blocking TCP connections on one I/O thread and turns what happens on them into a queue
 * of events. A pass lists the descriptors under _mutex, polls them without it, then takes it again
 * to accept, finish connects, read and write. Received bytes go through the stream's frame reader
 * and come out as Data events; Send frames a message into the stream's out buffer, which the
 * thread writes when the socket takes it. Streams, listener and queue are shared with the caller's
 * thread under that one lock.
 */
#include "engine/net/tcp_io.hpp"

#include <arpa/inet.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "engine/net/net_log.hpp"

namespace alder::net::detail {

TcpIo::TcpIo(TcpConfig config, const char* who)
    : _config(std::move(config)), _who(who), _wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  _readBuffer.resize(64 * 1024);
  // The poll list keeps its capacity between passes; a small start spares the first ones.
  _pollFds.reserve(8);
  _pollIds.reserve(8);
}

TcpIo::~TcpIo() { Stop(); }

// The eventfd keeps its count until Pass reads it, so several wakes before a pass merge into one,
// and a wake sent just before poll starts is not lost: poll then returns at once.
void TcpIo::Wake() {
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t ignored = ::write(_wake.get(), &one, sizeof one);
}

void TcpIo::StartThread() {
  if (_thread.joinable()) return;
  _thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void TcpIo::Run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    // A failing pass must not end the thread silently with the sockets still open.
    try {
      Pass();
    } catch (const std::exception& e) {
      NetLog::Error(fmt::format("{}: the I/O pass failed: {}", _who, e.what()));
    } catch (...) {
      NetLog::Error(fmt::format("{}: the I/O pass failed", _who));
    }
  }
}

bool TcpIo::Listen(const sockaddr_in& address) {
  std::lock_guard lock(_mutex);
  SocketHandle listener(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  int yes = 1;
  if (listener.valid()) setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // The local address is read after bind, so that a request for port 0 records the port the kernel
  // chose.
  if (!listener.valid() ||
      bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.get(), 128) != 0 || !net::LocalEndPoint(listener.get(), _local)) {
    NetLog::Error(
        fmt::format("{}: cannot listen on {}: {}", _who, EndPointText(address), ErrnoText(errno)));
    return false;
  }
  _listener = std::move(listener);
  StartThread();
  return true;
}

bool TcpIo::Connect(const sockaddr_in& address, int id) {
  std::lock_guard lock(_mutex);
  SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  int result = socket.valid() ? ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address),
                                          sizeof address)
                              : -1;
  if (result != 0 && errno != EINPROGRESS) {
    NetLog::Warning(
        fmt::format("{}: cannot connect to {}: {}", _who, EndPointText(address), ErrnoText(errno)));
    _queue.push_back({TcpEvent::Type::Disconnected, id, {}, {}});
    return false;
  }
  int noDelay = 1;
  setsockopt(socket.get(), IPPROTO_TCP, 1 /* TCP_NODELAY */, &noDelay, sizeof noDelay);
  // emplace would keep an entry already stored under this id, so the id must be free; TcpClient
  // calls Stop first, which empties the map.
  Stream& stream = _streams.emplace(id, Stream(_config.MaxMessageSize)).first->second;
  stream.socket = std::move(socket);
  stream.address = address;
  // Set even when connect succeeded at once: the thread then finds the socket writable without an
  // error and queues Connected, just as for a connect still in progress.
  stream.connecting = true;
  StartThread();
  // A thread that was already running may be waiting in poll on a list without this socket.
  Wake();
  return true;
}

void TcpIo::QueueDisconnected(int id) {
  std::lock_guard lock(_mutex);
  _queue.push_back({TcpEvent::Type::Disconnected, id, {}, {}});
}

bool TcpIo::Send(int id, std::span<const std::uint8_t> data) {
  std::lock_guard lock(_mutex);
  auto it = _streams.find(id);
  if (it == _streams.end() || it->second.connecting || it->second.closed) return false;
  if (data.size() > _config.MaxMessageSize) {
    NetLog::Warning(fmt::format("{}: cannot send a message of {} bytes: {} is the most", _who,
                                data.size(), _config.MaxMessageSize));
    return false;
  }
  Stream& stream = it->second;
  // Counts the unsent bytes, headers included. With the default limit of 8388608 and messages of
  // 16384 bytes, each takes 16388: 511 fit, and the 512th, which would make 8390656, closes the
  // connection instead of being queued.
  if (stream.out.size() - stream.outAt + kTcpHeaderSize + data.size() > _config.MaxSendQueueBytes) {
    Close(id, stream, fmt::format("more than {} bytes wait to be sent", _config.MaxSendQueueBytes));
    Wake();
    return false;
  }
  bool wasIdle = stream.out.size() == stream.outAt;
  std::size_t at = stream.out.size();
  stream.out.resize(at + kTcpHeaderSize + data.size());
  WriteTcpHeader(stream.out.data() + at, static_cast<std::uint32_t>(data.size()));
  std::copy(data.begin(), data.end(),
            stream.out.begin() + static_cast<std::ptrdiff_t>(at + kTcpHeaderSize));
  // The thread writes everything pending when it wakes: one wake per batch of sends.
  if (wasIdle) Wake();
  // True means framed and queued, not delivered: bytes still in out when the connection closes are
  // discarded with the stream.
  return true;
}

// Needs _mutex held. The stream is only marked and stays in the map, because the callers still
// hold references or iterators into it; they, or the sweep at the end of Pass, erase it. The
// closed flag makes a second call do nothing, so a connection queues one disconnection. The log
// hook runs under the lock here, so it must not call back into this object.
void TcpIo::Close(int id, Stream& stream, const std::string& why) {
  if (stream.closed) return;
  stream.closed = true;
  stream.socket.Close();
  _queue.push_back({TcpEvent::Type::Disconnected, id, {}, {}});
  // Last: a log hook that throws leaves the connection closed, not half-way.
  if (!why.empty()) NetLog::Warning(fmt::format("{}: connection {} dropped: {}", _who, id, why));
}

bool TcpIo::Drop(int id) {
  std::lock_guard lock(_mutex);
  auto it = _streams.find(id);
  if (it == _streams.end() || it->second.closed) return false;
  Close(id, it->second, {});
  _streams.erase(it);
  // The thread may still be polling the descriptor just closed; the wake makes it build a new
  // list.
  Wake();
  return true;
}

void TcpIo::Stop() {
  if (_thread.joinable()) {
    // The stop request must come before the wake: a thread woken first could see no request and go
    // back into a poll that has no timeout. The join happens without _mutex, which the thread
    // needs to finish its pass.
    _thread.request_stop();
    Wake();
    _thread.join();
    _thread = {};
  }
  std::lock_guard lock(_mutex);
  // With the thread gone nothing else reads these sockets. The queue is kept, so messages already
  // received are still raised, followed by the disconnections.
  for (auto& [id, stream] : _streams) Close(id, stream, {});
  _streams.clear();
  _listener.Close();
  _local = {};
}

bool TcpIo::listening() const {
  std::lock_guard lock(_mutex);
  return _listener.valid();
}

bool TcpIo::IsOpen(int id) const {
  std::lock_guard lock(_mutex);
  auto it = _streams.find(id);
  return it != _streams.end() && !it->second.connecting && !it->second.closed;
}

bool TcpIo::IsKnown(int id) const {
  std::lock_guard lock(_mutex);
  auto it = _streams.find(id);
  return it != _streams.end() && !it->second.closed;
}

std::string TcpIo::AddressOf(int id) const {
  std::lock_guard lock(_mutex);
  auto it = _streams.find(id);
  return it == _streams.end() ? std::string() : AddressText(it->second.address);
}

std::string TcpIo::LocalEndPoint() const {
  std::lock_guard lock(_mutex);
  return _listener.valid() ? EndPointText(_local) : std::string();
}

int TcpIo::LocalPort() const {
  std::lock_guard lock(_mutex);
  return _listener.valid() ? ntohs(_local.sin_port) : 0;
}

std::size_t TcpIo::ConnectionCount() const {
  std::lock_guard lock(_mutex);
  std::size_t count = 0;
  for (const auto& [id, stream] : _streams) count += stream.closed ? 0 : 1;
  return count;
}

std::size_t TcpIo::PendingMessages() const {
  std::lock_guard lock(_mutex);
  return _pendingMessages;
}

// Runs inside Pass with _mutex held, and empties the backlog until accept4 has no more to give.
void TcpIo::Accept() {
  while (true) {
    sockaddr_in from{};
    socklen_t size = sizeof from;
    SocketHandle socket(accept4(_listener.get(), reinterpret_cast<sockaddr*>(&from), &size,
                                SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!socket.valid()) return;
    // Closed streams stay in the map until the sweep, so they are left out of the count. At the
    // limit the new socket is closed by its handle at the end of this turn, and no event is queued
    // for it.
    std::size_t open = 0;
    for (const auto& [id, stream] : _streams) open += stream.closed ? 0 : 1;
    if (open >= _config.MaxConnections) {
      NetLog::Warning(fmt::format("{}: refused {}: {} connections are the most", _who,
                                  EndPointText(from), _config.MaxConnections));
      continue;
    }
    int noDelay = 1;
    setsockopt(socket.get(), IPPROTO_TCP, 1 /* TCP_NODELAY */, &noDelay, sizeof noDelay);
    // Stop does not restart the numbering, so events left in the queue from before a restart are
    // not taken for those of a new connection.
    int id = _nextId++;
    Stream& stream = _streams.emplace(id, Stream(_config.MaxMessageSize)).first->second;
    stream.socket = std::move(socket);
    stream.address = from;
    _queue.push_back({TcpEvent::Type::Connected, id, AddressText(from), {}});
  }
}

void TcpIo::ReadFrom(int id, Stream& stream) {
  while (!stream.closed) {
    ssize_t got = ::recv(stream.socket.get(), _readBuffer.data(), _readBuffer.size(), 0);
    if (got == 0) {
      Close(id, stream, {});
      return;
    }
    if (got < 0) {
      // Not failures: poll reports the socket again while it has data, so a later pass goes on
      // from here.
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
      Close(id, stream, ErrnoText(errno));
      return;
    }
    bool tooMany = false;
    bool whole = stream.reader.Feed(
        std::span<const std::uint8_t>(_readBuffer.data(), static_cast<std::size_t>(got)),
        [&](std::vector<std::uint8_t>&& message) {
          // Once the limit is hit, the rest of this read is discarded and the connection is closed
          // after Feed returns. With a limit of 2 and three messages in one read, two are queued,
          // the third sets tooMany, and the two are still raised before the disconnection.
          if (tooMany) return;
          if (stream.queued >= _config.MaxReceiveQueue) {
            tooMany = true;
            return;
          }
          // The stream's count enforces its own limit and the other is the total over all streams;
          // Drain lowers them as it takes messages.
          ++stream.queued;
          ++_pendingMessages;
          _queue.push_back({TcpEvent::Type::Data, id, {}, std::move(message)});
        });
    if (!whole) {
      Close(id, stream,
            fmt::format("a message of {} bytes announced; {} is the most",
                        stream.reader.refusedLength(), _config.MaxMessageSize));
      return;
    }
    if (tooMany) {
      Close(id, stream,
            fmt::format("more than {} messages wait to be read", _config.MaxReceiveQueue));
      return;
    }
  }
}

void TcpIo::WriteTo(int id, Stream& stream) {
  while (!stream.closed && stream.outAt < stream.out.size()) {
    ssize_t put = ::send(stream.socket.get(), stream.out.data() + stream.outAt,
                         stream.out.size() - stream.outAt, MSG_NOSIGNAL);
    if (put < 0) {
      // The unsent bytes stay in out, and the next pass asks for POLLOUT because of them.
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
      Close(id, stream, ErrnoText(errno));
      return;
    }
    // A short write is normal: if 60 of 100 waiting bytes are taken, outAt becomes 60 and the loop
    // offers the other 40.
    stream.outAt += static_cast<std::size_t>(put);
  }
  stream.out.clear();
  stream.outAt = 0;
}

void TcpIo::Pass() {
  {
    std::lock_guard lock(_mutex);
    _pollFds.clear();
    _pollIds.clear();
    _pollFds.push_back({_wake.get(), POLLIN, 0});
    // _pollIds runs parallel to _pollFds. Connection ids start at 1, so -1 can mark the eventfd
    // and -2 the listener.
    _pollIds.push_back(-1);
    if (_listener.valid()) {
      _pollFds.push_back({_listener.get(), POLLIN, 0});
      _pollIds.push_back(-2);
    }
    for (auto& [id, stream] : _streams) {
      if (stream.closed) continue;
      short events = POLLIN;
      if (stream.connecting || stream.outAt < stream.out.size()) events |= POLLOUT;
      _pollFds.push_back({stream.socket.get(), events, 0});
      _pollIds.push_back(id);
    }
  }
  // Waits without the lock, so callers can send or drop meanwhile; a change that the list must
  // reflect needs a Wake.
  if (::poll(_pollFds.data(), _pollFds.size(), -1) < 0) return;
  std::lock_guard lock(_mutex);
  for (std::size_t i = 0; i < _pollFds.size(); ++i) {
    const pollfd& p = _pollFds[i];
    if (p.revents == 0) continue;
    if (_pollIds[i] == -1) {
      std::uint64_t count;
      // Resets the count; otherwise each later poll would return at once.
      [[maybe_unused]] ssize_t ignored = ::read(_wake.get(), &count, sizeof count);
      continue;
    }
    if (_pollIds[i] == -2) {
      if (_listener.valid()) Accept();
      continue;
    }
    // The stream may have been dropped, and its descriptor number reused, since the poll.
    auto it = _streams.find(_pollIds[i]);
    if (it == _streams.end() || it->second.closed || it->second.socket.get() != p.fd) continue;
    int id = it->first;
    Stream& stream = it->second;
    if (stream.connecting) {
      if (!(p.revents & (POLLOUT | POLLERR | POLLHUP))) continue;
      int error = 0;
      socklen_t size = sizeof error;
      // Writable only means that the connect has ended; SO_ERROR tells whether it succeeded.
      getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size);
      if (error != 0) {
        NetLog::Warning(fmt::format("{}: cannot connect to {}: {}", _who,
                                    EndPointText(stream.address), ErrnoText(error)));
        Close(id, stream, {});
        continue;
      }
      stream.connecting = false;
      _queue.push_back({TcpEvent::Type::Connected, id, AddressText(stream.address), {}});
    }
    // Hang-ups and errors are read too: recv first gives the data still waiting, then the end or
    // the error that closes the stream.
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(id, stream);
    if (!stream.closed) WriteTo(id, stream);
  }
  // Erasing waits until the loop above is done with the streams. Queued events carry their own id
  // and bytes, so they outlive the stream.
  for (auto it = _streams.begin(); it != _streams.end();)
    it = it->second.closed ? _streams.erase(it) : std::next(it);
}

}  // namespace alder::net::detail
