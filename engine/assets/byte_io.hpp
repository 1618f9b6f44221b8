#pragma once
// Little-endian writing and bounds-checked reading for the bundle file.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/exceptions.hpp"

namespace alder::bundlefile::detail {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : _out(out) {}
  template <class T>
  void Uint(T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
      _out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Bytes(std::span<const std::uint8_t> bytes) {
    _out.insert(_out.end(), bytes.begin(), bytes.end());
  }
  void Text(std::string_view text) { _out.insert(_out.end(), text.begin(), text.end()); }
  // Overwrites a value written earlier (header fields known only at the end).
  template <class T>
  void PatchUint(std::size_t at, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
      _out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }

 private:
  std::vector<std::uint8_t>& _out;
};

// Every read checks the remaining length first; running past the end throws FormatException
// naming what was being read.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}
  std::size_t remaining() const { return _bytes.size() - _at; }
  std::size_t position() const { return _at; }

  template <class T>
  T Uint(const char* what) {
    Need(sizeof(T), what);
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      value |= static_cast<T>(static_cast<T>(_bytes[_at + i]) << (8 * i));
    _at += sizeof(T);
    return value;
  }
  std::span<const std::uint8_t> Bytes(std::size_t count, const char* what) {
    Need(count, what);
    auto out = _bytes.subspan(_at, count);
    _at += count;
    return out;
  }
  std::string Text(std::size_t count, const char* what) {
    auto bytes = Bytes(count, what);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

 private:
  void Need(std::size_t count, const char* what) const {
    if (count > remaining()) throw FormatException(std::string("truncated ") + what);
  }
  std::span<const std::uint8_t> _bytes;
  std::size_t _at = 0;
};

}  // namespace alder::bundlefile::detail
