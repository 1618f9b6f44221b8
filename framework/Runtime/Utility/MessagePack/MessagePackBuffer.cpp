#include "framework/Runtime/Utility/MessagePack/MessagePackBuffer.hpp"

#include <algorithm>

namespace CorvidFramework::Serialization {

namespace {

struct ThreadArrays {
  std::shared_ptr<std::vector<std::uint8_t>> array;
  bool arrayClaimed = false;
  std::vector<std::uint8_t> scratch;
  bool scratchClaimed = false;
  // What the scratch array grows to at once when a value outgrows 65,536 bytes: a little more
  // than the last large value, so that the next one of its size fits it closely.
  std::size_t largeValue = 0;
};

ThreadArrays& CurrentThreadArrays() {
  thread_local ThreadArrays arrays;
  return arrays;
}

}  // namespace

MessagePackBuffer::MessagePackBuffer(Use use) {
  if (use == Use::ForCopy) {
    UseScratch();
    return;
  }
  ThreadArrays& thread = CurrentThreadArrays();
  if (!thread.arrayClaimed) {
    if (!thread.array)
      thread.array = std::make_shared<std::vector<std::uint8_t>>(kThreadBufferSize);
    thread.arrayClaimed = true;
    _holdsThreadArray = true;
    _threadArray = thread.array;
  } else {
    _threadArray = std::make_shared<std::vector<std::uint8_t>>(kThreadBufferSize);
  }
  _data = _threadArray->data();
  _capacity = _threadArray->size();
}

MessagePackBuffer::~MessagePackBuffer() {
  ThreadArrays& thread = CurrentThreadArrays();
  if (_holdsThreadArray) thread.arrayClaimed = false;
  if (_holdsScratch) {
    thread.scratchClaimed = false;
    if (thread.scratch.size() > kScratchKept) std::vector<std::uint8_t>().swap(thread.scratch);
  }
}

void MessagePackBuffer::UseScratch() {
  ThreadArrays& thread = CurrentThreadArrays();
  if (!thread.scratchClaimed) {
    thread.scratchClaimed = true;
    _holdsScratch = true;
    _scratch = &thread.scratch;
  } else {
    _scratch = &_own;
  }
  _data = _scratch->data();
  _capacity = _scratch->size();
}

void MessagePackBuffer::Grow(std::size_t more) {
  const std::size_t needed = _size + more;
  if (_scratch == nullptr) {
    // Outgrown the 65,536-byte array: the rest goes on in scratch, which the thread keeps.
    const std::uint8_t* const written = _data;
    UseScratch();
    if (_scratch->size() < needed) _scratch->resize(std::max(needed, 2 * kThreadBufferSize));
    std::copy_n(written, _size, _scratch->data());
  } else {
    std::size_t size = std::max({needed, 2 * _scratch->size(), kThreadBufferSize});
    if (needed > kThreadBufferSize && _holdsScratch)
      size = std::max(size, std::min(CurrentThreadArrays().largeValue, kScratchKept));
    _scratch->resize(size);
  }
  _data = _scratch->data();
  _capacity = _scratch->size();
}

std::vector<std::uint8_t> MessagePackBuffer::TakeValue() {
  if (!_holdsScratch || _size < kHandOverFrom) return {_data, _data + _size};
  CurrentThreadArrays().largeValue = _size + _size / 8;
  std::vector<std::uint8_t> value;
  if (_scratch->size() - _size <= _size / 4) {
    _scratch->resize(_size);
    value = std::move(*_scratch);
  } else {
    value.assign(_data, _data + _size);
  }
  // Handed over, or grown well past this value's size: either way the next large value grows a
  // scratch array that fits it.
  std::vector<std::uint8_t>().swap(*_scratch);
  _data = nullptr;
  _capacity = 0;
  return value;
}

MessagePackSegment MessagePackBuffer::Segment() const {
  if (_scratch == nullptr) return {_threadArray, _size};
  return {std::make_shared<const std::vector<std::uint8_t>>(_data, _data + _size), _size};
}

}  // namespace CorvidFramework::Serialization
