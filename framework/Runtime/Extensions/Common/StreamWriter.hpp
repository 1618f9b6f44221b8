#pragma once
// Writes texts to a stream in an encoding, the managed StreamWriter. Text collects in the
// writer until Flush (or Close) encodes it into the stream; the encoding's preamble (a
// byte-order mark) goes first when the stream stood at position 0 when the writer was made.
// Closing closes the stream unless the writer was made to leave it open; destroying an open
// writer flushes it and leaves the stream open.
#include <string>
#include <string_view>

#include "framework/Runtime/Extensions/Common/Encoding.hpp"
#include "framework/Runtime/Extensions/Common/Stream.hpp"

namespace CorvidFramework {

class StreamWriter {
 public:
  // UTF-8 without a preamble.
  explicit StreamWriter(Stream& stream, bool leaveOpen = false);
  StreamWriter(Stream& stream, const Encoding& encoding, bool leaveOpen = false);
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;
  ~StreamWriter();

  Stream& BaseStream() const noexcept { return _stream; }

  void Write(std::string_view text);
  void Flush();
  void Close();

 private:
  void CheckOpen() const;

  Stream& _stream;
  const Encoding& _encoding;
  bool _leaveOpen;
  bool _preambleDone;
  bool _closed = false;
  std::string _pending;
};

}  // namespace CorvidFramework
