/*
 * Keeps the content in a vector whose size is the stream's length, with the position as a separate
 * index that may lie beyond it. Read stops at the end of the vector, whereas Write enlarges it.
 * Close only sets a flag that CheckOpen tests, and the bytes stay in place.
 */
#include "framework/Runtime/Extensions/Common/MemoryStream.hpp"

#include <algorithm>
#include <cstring>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework {

void MemoryStream::CheckOpen() const {
  if (_closed) throw alder::ObjectDisposedException("", "Cannot access a closed Stream.");
}

std::int64_t MemoryStream::Length() const {
  CheckOpen();
  return static_cast<std::int64_t>(_bytes.size());
}

std::int64_t MemoryStream::Position() const {
  CheckOpen();
  return _position;
}

void MemoryStream::set_Position(std::int64_t value) {
  if (value < 0) detail::ThrowNegativeNumber("value");
  CheckOpen();
  _position = value;
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  CheckOpen();
  const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                            : origin == SeekOrigin::Current ? _position
                                                            : Length();
  // Added unsigned so that a huge offset wraps instead of being signed overflow; the wrapped sum
  // is negative and is refused below.
  const auto target = static_cast<std::int64_t>(static_cast<std::uint64_t>(base) +
                                                static_cast<std::uint64_t>(offset));
  if (target < 0) detail::ThrowSeekBeforeBegin();
  _position = target;
  return _position;
}

void MemoryStream::SetLength(std::int64_t value) {
  if (value < 0) detail::ThrowNegativeNumber("value");
  CheckOpen();
  _bytes.resize(static_cast<std::size_t>(value));
  _position = std::min(_position, value);
}

std::size_t MemoryStream::Read(std::span<std::uint8_t> buffer) {
  CheckOpen();
  const auto size = static_cast<std::int64_t>(_bytes.size());
  // Must precede the subtraction, which for a position past the end would be negative and turn
  // into a huge count.
  if (_position >= size) return 0;
  // With 10 bytes, position 7 and a buffer of 8, this gives 3.
  const std::size_t count = std::min(buffer.size(), static_cast<std::size_t>(size - _position));
  if (count == 0) return 0;  // an empty buffer may have no address to copy to
  std::memcpy(buffer.data(), _bytes.data() + _position, count);
  _position += static_cast<std::int64_t>(count);
  return count;
}

void MemoryStream::Write(std::span<const std::uint8_t> buffer) {
  CheckOpen();
  // An empty write changes nothing, even with the position past the end.
  if (buffer.empty()) return;
  // With 4 bytes held and position 6, writing 2 gives an end of 8, and bytes 4 and 5 become zero.
  const std::size_t end = static_cast<std::size_t>(_position) + buffer.size();
  // Writing past the end fills the gap with zero bytes, as managed.
  if (end > _bytes.size()) _bytes.resize(end);
  std::memcpy(_bytes.data() + _position, buffer.data(), buffer.size());
  _position = static_cast<std::int64_t>(end);
}

// Neither uses nor moves this stream's position.
void MemoryStream::WriteTo(Stream& stream) const {
  CheckOpen();
  stream.Write(_bytes);
}

}  // namespace CorvidFramework
