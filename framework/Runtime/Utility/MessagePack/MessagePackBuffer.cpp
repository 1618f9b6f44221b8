#include "framework/Runtime/Utility/MessagePack/MessagePackBuffer.hpp"

#include <algorithm>

namespace CorvidFramework::Serialization {

namespace {

struct ThreadArrays {
  std::shared_ptr<std::vector<std::uint8_t>> array;
  bool arrayClaimed = false;
  std::vector<std::uint8_t> scratch;
  bool scratchClaimed = false;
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
    _scratch->resize(std::max({needed, 2 * _scratch->size(), kThreadBufferSize}));
  }
  _data = _scratch->data();
  _capacity = _scratch->size();
}

MessagePackSegment MessagePackBuffer::Segment() const {
  if (_scratch == nullptr) return {_threadArray, _size};
  return {std::make_shared<const std::vector<std::uint8_t>>(_data, _data + _size), _size};
}

}  // namespace CorvidFramework::Serialization
