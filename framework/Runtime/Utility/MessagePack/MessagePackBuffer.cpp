#include "framework/Runtime/Utility/MessagePack/MessagePackBuffer.hpp"

#include <algorithm>

namespace CorvidFramework::Serialization {

namespace {

struct ThreadBuffer {
  std::shared_ptr<std::vector<std::uint8_t>> array;
  bool claimed = false;
};

ThreadBuffer& CurrentThreadBuffer() {
  thread_local ThreadBuffer buffer;
  return buffer;
}

}  // namespace

MessagePackBuffer::MessagePackBuffer() {
  ThreadBuffer& thread = CurrentThreadBuffer();
  if (!thread.claimed) {
    if (!thread.array)
      thread.array = std::make_shared<std::vector<std::uint8_t>>(kThreadBufferSize);
    thread.claimed = true;
    _ownsThreadBuffer = true;
    _array = thread.array;
  } else {
    _array = std::make_shared<std::vector<std::uint8_t>>(kThreadBufferSize);
  }
  _data = _array->data();
  _capacity = _array->size();
}

MessagePackBuffer::~MessagePackBuffer() {
  if (_ownsThreadBuffer) CurrentThreadBuffer().claimed = false;
}

void MessagePackBuffer::Grow(std::size_t more) {
  const std::size_t needed = _size + more;
  auto larger = std::make_shared<std::vector<std::uint8_t>>(std::max(needed, _array->size() * 2));
  std::copy_n(_array->begin(), _size, larger->begin());
  // The thread keeps its own buffer; the larger array leaves with this one result.
  _array = std::move(larger);
  _data = _array->data();
  _capacity = _array->size();
}

}  // namespace CorvidFramework::Serialization
