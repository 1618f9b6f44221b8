#pragma once
// A sequence of bytes read and written at a position, the managed Stream: the base of
// FileStream and MemoryStream, which the stream and file extensions work on.
//
// Errors are the managed ones: reading a write-only stream throws NotSupportedException
// "Stream does not support reading." (and "... writing.", "... seeking." likewise), using a
// closed one ObjectDisposedException, moving before the start IOException "An attempt was made
// to move the position before the beginning of the stream.", a negative position or length
// ArgumentOutOfRangeException "Non-negative number required.".
//
// A stream is used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <span>

namespace CorvidFramework {

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

class Stream {
 public:
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  virtual ~Stream() = default;

  // False once closed.
  virtual bool CanRead() const noexcept = 0;
  virtual bool CanWrite() const noexcept = 0;
  virtual bool CanSeek() const noexcept = 0;

  virtual std::int64_t Length() const = 0;
  virtual std::int64_t Position() const = 0;
  virtual void set_Position(std::int64_t value) = 0;
  // The new position.
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
  // Cuts or extends (with zero bytes); a position past the new end moves to it.
  virtual void SetLength(std::int64_t value) = 0;

  // Up to buffer.size() bytes from the position; 0 at the end (or for an empty buffer).
  virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
  virtual void Write(std::span<const std::uint8_t> buffer) = 0;
  virtual void Flush() = 0;
  // Releases the stream; closing twice does nothing.
  virtual void Close() = 0;

  // The rest of this stream written to `destination`, `bufferSize` bytes at a time.
  void CopyTo(Stream& destination, std::size_t bufferSize = 81920);
};

namespace detail {
[[noreturn]] void ThrowUnreadable();
[[noreturn]] void ThrowUnwritable();
[[noreturn]] void ThrowUnseekable();
[[noreturn]] void ThrowSeekBeforeBegin();
[[noreturn]] void ThrowNegativeNumber(const char* paramName);
}  // namespace detail

}  // namespace CorvidFramework
