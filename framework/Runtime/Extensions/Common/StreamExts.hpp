#pragma once
// Whole-stream reads and writes of bytes, lines and text.
//
//   FileStream file(path, FileMode::OpenOrCreate);
//   StreamExts::WriteAllText(file, "hello", Encoding::Default(), /*closeAfter=*/false);
//   std::string text = StreamExts::ReadAllText(file, Encoding::UTF8(), /*closeAfter=*/true);
//
// Nothing is logged; the streams' own errors pass through.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Runtime/Extensions/Common/Encoding.hpp"
#include "framework/Runtime/Extensions/Common/FileStream.hpp"
#include "framework/Runtime/Extensions/Common/Stream.hpp"
#include "framework/Runtime/Extensions/Common/TextReader.hpp"

namespace CorvidFramework {

class StreamExts {
 public:
  StreamExts() = delete;

  // Every byte of the stream, wherever it stood; it is left at position 0.
  static std::vector<std::uint8_t> ToArray(Stream& stream);

  // The reader's remaining lines (see TextReader.hpp for line ends); with `closeAfter` the
  // reader is closed.
  static std::vector<std::string> ReadAllLines(TextReader& reader, bool closeAfter);
  // The same through a new reader over the stream with `encoding` (a byte-order mark wins);
  // with `closeAfter` the reader and the stream are closed.
  static std::vector<std::string> ReadAllLines(FileStream& stream, const Encoding& encoding,
                                               bool closeAfter);
  static std::string ReadAllText(FileStream& stream, const Encoding& encoding, bool closeAfter);

  // The stream cut to length 0 and then holding `content` in `encoding` (after its preamble,
  // when the stream stood at position 0); the bytes are in the stream when the call returns.
  // With `closeAfter` the stream is closed.
  static void WriteAllText(FileStream& stream, std::string_view content, const Encoding& encoding,
                           bool closeAfter);
};

}  // namespace CorvidFramework
