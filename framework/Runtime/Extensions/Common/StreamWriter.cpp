/*
 * Text gathers in one pending string and reaches the stream only in Flush, which sends the
 * preamble first if still due, then the encoded text. Close runs through Flush, and so does the
 * destructor when Close was not called. The stream and the encoding are held by reference, so both
 * must outlive the writer.
 */
#include "framework/Runtime/Extensions/Common/StreamWriter.hpp"

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework {

StreamWriter::StreamWriter(Stream& stream, bool leaveOpen)
    : StreamWriter(stream, Encoding::Default(), leaveOpen) {}

StreamWriter::StreamWriter(Stream& stream, const Encoding& encoding, bool leaveOpen)
    : _stream(stream), _encoding(encoding), _leaveOpen(leaveOpen) {
  if (!stream.CanWrite()) throw alder::ArgumentException("Stream was not writable.");
  // Text appended to a stream that already holds some gets no second byte-order mark.
  _preambleDone = stream.CanSeek() && stream.Position() > 0;
}

StreamWriter::~StreamWriter() {
  if (_closed) return;
  try {
    Flush();
  } catch (...) {
    // A destructor cannot report it; Flush or Close beforehand would have.
  }
}

void StreamWriter::CheckOpen() const {
  if (_closed) throw alder::ObjectDisposedException("", "Cannot write to a closed TextWriter.");
}

void StreamWriter::Write(std::string_view text) {
  CheckOpen();
  _pending += text;
}

void StreamWriter::Flush() {
  CheckOpen();
  if (!_preambleDone) {
    // Marked before the write, so a preamble write that throws is not repeated by a later Flush.
    _preambleDone = true;
    const std::vector<std::uint8_t> preamble = _encoding.GetPreamble();
    if (!preamble.empty()) _stream.Write(preamble);
  }
  if (!_pending.empty()) {
    _stream.Write(_encoding.GetBytes(_pending));
    _pending.clear();
  }
  _stream.Flush();
}

void StreamWriter::Close() {
  if (_closed) return;
  // Must come before _closed is set, because Flush itself refuses a closed writer.
  Flush();
  _closed = true;
  if (!_leaveOpen) _stream.Close();
}

}  // namespace CorvidFramework
