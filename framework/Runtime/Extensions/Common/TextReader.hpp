#pragma once
// Readers of text line by line or whole, the managed TextReader family: StringReader over a
// text, StreamReader over a stream's bytes in an encoding. Lines end at "\n", "\r" or "\r\n",
// which are not part of the line; a line break at the very end starts no further line.
//
// A StreamReader decodes the rest of its stream on the first read (so the stream is at its
// end afterwards). A byte-order mark at the start takes precedence over the encoding given.
// Closing a StreamReader closes its stream unless it was made to leave it open; destroying
// one without closing leaves the stream as it is. Reading a closed reader throws
// ObjectDisposedException "Cannot read from a closed TextReader.".
#include <optional>
#include <string>
#include <string_view>

#include "framework/Runtime/Extensions/Common/Encoding.hpp"
#include "framework/Runtime/Extensions/Common/Stream.hpp"

namespace CorvidFramework {

class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  virtual ~TextReader() = default;

  // The next line; nothing at the end.
  std::optional<std::string> ReadLine();
  // Everything not read yet.
  std::string ReadToEnd();
  virtual void Close();

 protected:
  // The reader's whole text, asked for once, on the first read.
  virtual std::string LoadText() = 0;

 private:
  std::string_view Pending();

  std::string _text;
  std::size_t _next = 0;
  bool _loaded = false;
  bool _closed = false;
};

class StringReader : public TextReader {
 public:
  explicit StringReader(std::string text) : _source(std::move(text)) {}

 protected:
  std::string LoadText() override { return std::move(_source); }

 private:
  std::string _source;
};

class StreamReader : public TextReader {
 public:
  // UTF-8 unless a byte-order mark says otherwise.
  explicit StreamReader(Stream& stream, bool leaveOpen = false);
  StreamReader(Stream& stream, const Encoding& encoding, bool leaveOpen = false);

  Stream& BaseStream() const noexcept { return _stream; }
  // The encoding given, or the one the byte-order mark named once the text has been read.
  const Encoding& CurrentEncoding() const noexcept { return *_encoding; }

  void Close() override;

 protected:
  std::string LoadText() override;

 private:
  Stream& _stream;
  const Encoding* _encoding;
  bool _leaveOpen;
};

}  // namespace CorvidFramework
