#pragma once
// The per-thread text builder that Util::Text and Util::Converter each keep: one buffer per
// thread and class, made with room for 1024 characters when a thread first needs it and reused by
// every later call on that thread, so building a text costs no allocation beyond the copy
// handed back.
//
//   TextBuilderLease builder(ThreadTextBuilder());   // emptied
//   builder.Text() += ...;
//   return builder.Text();                            // a copy; the buffer stays behind
//
// A text form that itself calls back into the same class while a builder is open (an argument's
// ToString using Util::Text::Append) gets a builder of its own instead of emptying the one in use.
#include <string>

namespace CorvidFramework::Util::detail {

struct ThreadTextBuffer {
  ThreadTextBuffer() { text.reserve(1024); }
  std::string text;
  bool leased = false;
};

class TextBuilderLease {
 public:
  explicit TextBuilderLease(ThreadTextBuffer& buffer) {
    if (!buffer.leased) {
      buffer.leased = true;
      buffer.text.clear();
      _buffer = &buffer;
      _text = &buffer.text;
    } else {
      _text = &_nested;
    }
  }
  ~TextBuilderLease() {
    if (_buffer != nullptr) _buffer->leased = false;
  }
  TextBuilderLease(const TextBuilderLease&) = delete;
  TextBuilderLease& operator=(const TextBuilderLease&) = delete;

  std::string& Text() noexcept { return *_text; }

 private:
  ThreadTextBuffer* _buffer = nullptr;
  std::string* _text = nullptr;
  std::string _nested;
};

}  // namespace CorvidFramework::Util::detail
