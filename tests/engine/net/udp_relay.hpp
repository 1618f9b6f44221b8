#pragma once
// A lossy UDP relay for the KCP tests: the client talks to the relay's front socket, the relay
// forwards through its back socket to the server. Each datagram may be dropped, duplicated or
// held back for a random number of virtual milliseconds (which reorders), from a seeded
// generator. Pumped on the test's thread with the test's clock: nothing waits.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <vector>

namespace alder::test {

class UdpRelay {
 public:
  struct Faults {
    double drop = 0, duplicate = 0, reorder = 0;
    std::uint32_t maxDelay = 20;  // ms a reordered datagram is held
  };
  // Return true to drop: (towardServer, datagram).
  using Filter = std::function<bool(bool, std::span<const std::uint8_t>)>;

  UdpRelay(int serverPort, unsigned seed) : _random(seed) {
    _front = Open(0);
    _back = Open(0);
    _server.sin_family = AF_INET;
    _server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _server.sin_port = htons(static_cast<std::uint16_t>(serverPort));
  }
  ~UdpRelay() {
    ::close(_front);
    ::close(_back);
  }

  int port() const {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(_front, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }
  Faults faults;
  Filter filter;
  // Changes a datagram on its way: (towardServer, bytes).
  std::function<void(bool, std::vector<std::uint8_t>&)> mutate;
  std::size_t forwarded = 0, dropped = 0;

  void Pump(std::uint32_t now) {
    Read(_front, true, now);
    Read(_back, false, now);
    for (std::size_t i = 0; i < _held.size();) {
      if (static_cast<std::int32_t>(now - _held[i].at) >= 0) {
        Deliver(_held[i].towardServer, _held[i].bytes);
        _held.erase(_held.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }

 private:
  struct Held {
    bool towardServer;
    std::uint32_t at;
    std::vector<std::uint8_t> bytes;
  };

  static int Open(int port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
  }

  bool Chance(double p) {
    return p > 0 && std::uniform_real_distribution<double>(0, 1)(_random) < p;
  }

  void Read(int fd, bool towardServer, std::uint32_t now) {
    std::uint8_t buffer[65536];
    while (true) {
      sockaddr_in from{};
      socklen_t n = sizeof from;
      ssize_t got = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &n);
      if (got < 0) return;
      if (towardServer) _client = from;
      std::vector<std::uint8_t> bytes(buffer, buffer + got);
      if (mutate) mutate(towardServer, bytes);
      if ((filter && filter(towardServer, bytes)) || Chance(faults.drop)) {
        ++dropped;
        continue;
      }
      int copies = Chance(faults.duplicate) ? 2 : 1;
      for (int c = 0; c < copies; ++c) {
        if (Chance(faults.reorder))
          _held.push_back(
              {towardServer,
               now + 1 + std::uniform_int_distribution<std::uint32_t>(0, faults.maxDelay)(_random),
               bytes});
        else
          Deliver(towardServer, bytes);
      }
    }
  }

  void Deliver(bool towardServer, const std::vector<std::uint8_t>& bytes) {
    ++forwarded;
    if (towardServer)
      sendto(_back, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&_server),
             sizeof _server);
    else
      sendto(_front, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&_client),
             sizeof _client);
  }

  std::mt19937 _random;
  int _front, _back;
  sockaddr_in _server{}, _client{};
  std::vector<Held> _held;
};

}  // namespace alder::test
