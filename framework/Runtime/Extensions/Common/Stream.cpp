/*
 * Holds the copy loop shared by all streams, built on their virtual Read and Write, and the
 * helpers that give them common error types and messages.
 */
#include "framework/Runtime/Extensions/Common/Stream.hpp"

#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"

namespace CorvidFramework {

void Stream::CopyTo(Stream& destination, std::size_t bufferSize) {
  // A size of 0 is raised to 1, because reading into an empty buffer returns 0 and would look like
  // the end of the stream.
  std::vector<std::uint8_t> buffer(bufferSize == 0 ? 1 : bufferSize);
  for (std::size_t got; (got = Read(buffer)) != 0;)
    destination.Write(std::span(buffer.data(), got));
}

namespace detail {

void ThrowUnreadable() { throw alder::NotSupportedException("Stream does not support reading."); }
void ThrowUnwritable() { throw alder::NotSupportedException("Stream does not support writing."); }
void ThrowUnseekable() { throw alder::NotSupportedException("Stream does not support seeking."); }
void ThrowSeekBeforeBegin() {
  throw alder::IOException(
      "An attempt was made to move the position before the beginning of the stream.");
}
void ThrowNegativeNumber(const char* paramName) { throw alder::NonNegativeError(paramName); }

}  // namespace detail

}  // namespace CorvidFramework
