#pragma once
// A stream over bytes in memory, the managed MemoryStream; it grows as it is written.
//
//   MemoryStream memory;
//   memory.Write(bytes);
//   std::vector<std::uint8_t> all = memory.ToArray();   // whatever the position
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/Runtime/Extensions/Common/Stream.hpp"

namespace CorvidFramework {

class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  // Starts at position 0 over a copy of `bytes`.
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}

  bool CanRead() const noexcept override { return !_closed; }
  bool CanWrite() const noexcept override { return !_closed; }
  bool CanSeek() const noexcept override { return !_closed; }

  std::int64_t Length() const override;
  std::int64_t Position() const override;
  void set_Position(std::int64_t value) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  void SetLength(std::int64_t value) override;

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  void Write(std::span<const std::uint8_t> buffer) override;
  void Flush() override {}
  void Close() override { _closed = true; }

  // The whole content, wherever the position is; still available after Close, as managed.
  std::vector<std::uint8_t> ToArray() const { return _bytes; }
  // The whole content written to `stream`.
  void WriteTo(Stream& stream) const;

 private:
  void CheckOpen() const;

  std::vector<std::uint8_t> _bytes;
  std::int64_t _position = 0;
  bool _closed = false;
};

}  // namespace CorvidFramework
