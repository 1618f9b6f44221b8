#pragma once
// Where a serialization writes: the calling thread's reused output buffer, a 65,536-byte array
// made (zero-filled) on the thread's first serialization. A value that does not fit is handed
// over in an array of its own, exactly as long as the value, which never becomes the thread's
// buffer. A serialization started while another runs on the
// same thread (a formatter that serializes) writes into an array of its own too, so it cannot
// overwrite the outer one.
//
// MessagePackSegment is what SerializeUnsafe hands back: the array written into and the length
// of the value at its start. Past that length the array holds whatever earlier serializations
// on the thread left there, so only Value() (or ToArray()) is the value; Array() is the whole
// buffer, for callers that must hand an array over and let Deserialize ignore the tail. While
// the array is the thread's buffer, the thread's next serialization overwrites it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace CorvidFramework::Serialization {

class MessagePackSegment {
 public:
  MessagePackSegment(std::shared_ptr<const std::vector<std::uint8_t>> array,
                     std::size_t count) noexcept
      : _array(std::move(array)), _count(count) {}

  // The whole array: the value's bytes, then the stale tail.
  std::span<const std::uint8_t> Array() const noexcept { return *_array; }
  std::size_t Offset() const noexcept { return 0; }
  std::size_t Count() const noexcept { return _count; }
  // Exactly the value's bytes; what to store or send.
  std::span<const std::uint8_t> Value() const noexcept { return Array().first(_count); }
  std::vector<std::uint8_t> ToArray() const {
    return {_array->begin(), _array->begin() + static_cast<std::ptrdiff_t>(_count)};
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> _array;
  std::size_t _count;
};

// The output stream of msgpack-cxx's packer (it calls write for every token).
//
// A buffer writes either into the thread's 65,536-byte array (ForSegment, what SerializeUnsafe
// hands out) or into the thread's scratch array (ForCopy, for callers that take the value out
// as an array of its own). The scratch array grows to the largest value the thread has written
// and stays, up to kScratchKept bytes, so a thread that serializes small values neither
// allocates nor zero-fills per call; a value that outgrows the 65,536-byte array continues in
// the scratch array and leaves in an exact copy. A value of kHandOverFrom bytes or more takes
// the scratch array itself with it when that fits it closely (TakeValue): its array must be
// new anyway, and copying a megabyte out of the scratch cost about a fifth of writing it. The
// thread's next large value then grows a new scratch array to the last one's size at once. A
// buffer opened while another of the thread holds the array it wants writes into an array of
// its own.
class MessagePackBuffer {
 public:
  static constexpr std::size_t kThreadBufferSize = 65536;
  static constexpr std::size_t kScratchKept = std::size_t{8} << 20;
  // From this size on a value leaves in the scratch array itself (TakeValue).
  static constexpr std::size_t kHandOverFrom = std::size_t{256} << 10;

  enum class Use { ForSegment, ForCopy };

  explicit MessagePackBuffer(Use use);
  ~MessagePackBuffer();
  MessagePackBuffer(const MessagePackBuffer&) = delete;
  MessagePackBuffer& operator=(const MessagePackBuffer&) = delete;

  void write(const char* data, std::size_t size) {
    if (size > _capacity - _size) Grow(size);
    // An empty bin or str comes with the null data() of an empty vector.
    if (size != 0) std::memcpy(_data + _size, data, size);
    _size += size;
  }

  std::size_t Size() const noexcept { return _size; }
  std::span<const std::uint8_t> Written() const noexcept { return {_data, _size}; }
  // The thread's array while the value fits it, else an exact copy of the value.
  MessagePackSegment Segment() const;
  // The value as an array of its own, exactly as long (ForCopy): a copy, or for a large value
  // the scratch array it was written in when that is at most a quarter longer (its capacity
  // stays that of the scratch array).
  std::vector<std::uint8_t> TakeValue();

 private:
  void Grow(std::size_t more);
  void UseScratch();

  // The thread's 65,536-byte array, while this buffer writes into it.
  std::shared_ptr<std::vector<std::uint8_t>> _threadArray;
  // The array grown into: the thread's scratch array, or _own when that is taken.
  std::vector<std::uint8_t>* _scratch = nullptr;
  std::vector<std::uint8_t> _own;
  // The storage written into, kept apart so that every write is one test and one copy.
  std::uint8_t* _data = nullptr;
  std::size_t _capacity = 0;
  std::size_t _size = 0;
  bool _holdsThreadArray = false;
  bool _holdsScratch = false;
};

}  // namespace CorvidFramework::Serialization
