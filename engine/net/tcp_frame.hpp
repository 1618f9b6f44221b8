#pragma once
// The TCP transport's framing: a 4-byte big-endian length, then that many payload bytes. The
// reader takes the stream in pieces of any size and checks each length against the limit
// before it allocates the body, so a hostile header costs nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace alder::net {

inline constexpr std::size_t kTcpHeaderSize = 4;

void WriteTcpHeader(std::uint8_t* out, std::uint32_t length);

class TcpFrameReader {
 public:
  explicit TcpFrameReader(std::size_t maxMessageSize) : _max(maxMessageSize) {}

  // Consumes `bytes`, calling `message(std::vector<uint8_t>&&)` for each whole message (the
  // vector is the reader's and is handed over). False when a length exceeds the limit: the
  // stream is broken from there on and the reader takes nothing more (refusedLength()).
  template <class OnMessage>
  bool Feed(std::span<const std::uint8_t> bytes, OnMessage&& message);

  std::uint32_t refusedLength() const { return _refused; }

 private:
  std::size_t _max;
  std::uint8_t _header[kTcpHeaderSize] = {};
  std::size_t _headerHave = 0;
  std::vector<std::uint8_t> _body;
  std::size_t _bodyHave = 0, _expected = 0;
  bool _inBody = false, _broken = false;
  std::uint32_t _refused = 0;
};

template <class OnMessage>
bool TcpFrameReader::Feed(std::span<const std::uint8_t> bytes, OnMessage&& message) {
  std::size_t at = 0;
  while (!_broken) {
    if (!_inBody) {
      while (_headerHave < kTcpHeaderSize && at < bytes.size())
        _header[_headerHave++] = bytes[at++];
      if (_headerHave < kTcpHeaderSize) return true;
      std::uint32_t length = (static_cast<std::uint32_t>(_header[0]) << 24) |
                             (static_cast<std::uint32_t>(_header[1]) << 16) |
                             (static_cast<std::uint32_t>(_header[2]) << 8) | _header[3];
      _headerHave = 0;
      if (length > _max) {
        _broken = true;
        _refused = length;
        return false;
      }
      _expected = length;
      _body.resize(length);
      _bodyHave = 0;
      _inBody = true;
    }
    std::size_t take = std::min(_expected - _bodyHave, bytes.size() - at);
    if (take > 0) {
      std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + take),
                _body.begin() + static_cast<std::ptrdiff_t>(_bodyHave));
      _bodyHave += take;
      at += take;
    }
    if (_bodyHave < _expected) return true;
    _inBody = false;
    message(std::move(_body));
    _body = {};
    if (at == bytes.size()) return true;
  }
  return false;
}

}  // namespace alder::net
