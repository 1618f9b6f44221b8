/*
 * The base class loads the whole text on the first read and then hands out pieces of it by moving
 * one offset, _next. Each read goes through Pending, which checks for closing, loads if needed and
 * returns the unread rest. StreamReader supplies the text by draining its stream and decoding all
 * the bytes in one go.
 */
#include "framework/Runtime/Extensions/Common/TextReader.hpp"

#include <vector>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework {

std::string_view TextReader::Pending() {
  // Close empties _text but keeps _next, so this check also keeps substr from getting an offset
  // past the end.
  if (_closed) throw alder::ObjectDisposedException("", "Cannot read from a closed TextReader.");
  if (!_loaded) {
    _text = LoadText();
    _loaded = true;
  }
  return std::string_view(_text).substr(_next);
}

std::optional<std::string> TextReader::ReadLine() {
  const std::string_view rest = Pending();
  if (rest.empty()) return std::nullopt;
  const std::size_t lineEnd = rest.find_first_of("\r\n");
  if (lineEnd == std::string_view::npos) {
    _next = _text.size();
    return std::string(rest);
  }
  // For "a\r\nb", lineEnd is 1 and _next moves by 3, straight to "b"; a step of 1 past the '\r'
  // would yield an extra empty line.
  const bool crlf = rest[lineEnd] == '\r' && lineEnd + 1 < rest.size() && rest[lineEnd + 1] == '\n';
  _next += lineEnd + (crlf ? 2 : 1);
  return std::string(rest.substr(0, lineEnd));
}

std::string TextReader::ReadToEnd() {
  std::string rest(Pending());
  _next = _text.size();
  return rest;
}

void TextReader::Close() {
  _closed = true;
  _text.clear();
  _text.shrink_to_fit();
}

StreamReader::StreamReader(Stream& stream, bool leaveOpen)
    : StreamReader(stream, Encoding::UTF8(), leaveOpen) {}

StreamReader::StreamReader(Stream& stream, const Encoding& encoding, bool leaveOpen)
    : _stream(stream), _encoding(&encoding), _leaveOpen(leaveOpen) {
  if (!stream.CanRead()) throw alder::ArgumentException("Stream was not readable.");
}

std::string StreamReader::LoadText() {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  for (std::size_t got; (got = _stream.Read(chunk)) != 0;)
    bytes.insert(bytes.end(), chunk, chunk + got);
  std::span<const std::uint8_t> body(bytes);
  if (const auto mark = Encoding::DetectByteOrderMark(body)) {
    // Replaces the encoding given, and the mark's own bytes are cut off before decoding.
    _encoding = mark->first;
    body = body.subspan(mark->second);
  }
  return _encoding->GetString(body);
}

void StreamReader::Close() {
  TextReader::Close();
  if (!_leaveOpen) _stream.Close();
}

}  // namespace CorvidFramework
