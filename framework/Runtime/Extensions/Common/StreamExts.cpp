/*
 * Reads or writes whole streams in one call, with text passing through a StreamReader or
 * StreamWriter made for that call.
 */
#include "framework/Runtime/Extensions/Common/StreamExts.hpp"

#include "framework/Runtime/Extensions/Common/StreamWriter.hpp"

namespace CorvidFramework {

// Needs a seekable stream, and leaves it at the start, wherever it was before.
std::vector<std::uint8_t> StreamExts::ToArray(Stream& stream) {
  stream.Seek(0, SeekOrigin::Begin);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Length()));
  // A single read may stop short of the length; keep reading until the array is full.
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const std::size_t got = stream.Read(std::span(bytes).subspan(filled));
    // The stream ended before its stated length; the resize below drops the unfilled tail.
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  stream.Seek(0, SeekOrigin::Begin);
  return bytes;
}

std::vector<std::string> StreamExts::ReadAllLines(TextReader& reader, bool closeAfter) {
  // An empty line is still a value and is kept; only a missing one ends the loop.
  std::vector<std::string> lines;
  while (std::optional<std::string> line = reader.ReadLine()) lines.push_back(std::move(*line));
  if (closeAfter) reader.Close();
  return lines;
}

std::vector<std::string> StreamExts::ReadAllLines(FileStream& stream, const Encoding& encoding,
                                                  bool closeAfter) {
  StreamReader reader(stream, encoding);
  return ReadAllLines(reader, closeAfter);
}

std::string StreamExts::ReadAllText(FileStream& stream, const Encoding& encoding, bool closeAfter) {
  StreamReader reader(stream, encoding);
  std::string text = reader.ReadToEnd();
  if (closeAfter) reader.Close();
  return text;
}

void StreamExts::WriteAllText(FileStream& stream, std::string_view content,
                              const Encoding& encoding, bool closeAfter) {
  StreamWriter writer(stream, encoding, /*leaveOpen=*/!closeAfter);
  // Empties the file and brings the position back to 0 before the text goes out, so shorter
  // content leaves no tail of the old.
  stream.SetLength(0);
  writer.Write(content);
  writer.Flush();
  if (closeAfter) writer.Close();
}

}  // namespace CorvidFramework
