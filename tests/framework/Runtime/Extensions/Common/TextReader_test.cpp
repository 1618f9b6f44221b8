/*
 * Checks how text is split into lines, how bytes are decoded, and what closing a reader does to
 * the stream below it. Plain strings go through StringReader and bytes through StreamReader over a
 * MemoryStream. Each test that uses a stream declares it before its reader and keeps hold of it,
 * so the stream's state can still be checked after the reader is closed.
 */
#include "framework/Runtime/Extensions/Common/TextReader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Extensions/Common/MemoryStream.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using CorvidFramework::Encoding;
using CorvidFramework::MemoryStream;
using CorvidFramework::StreamReader;
using CorvidFramework::StringReader;
using CorvidFramework::test::ThrowsExactly;

// Stops at the first nullopt, which marks the end of the text. An empty line is an optional
// holding "", so it is collected and does not end the loop.
std::vector<std::string> Lines(CorvidFramework::TextReader& reader) {
  std::vector<std::string> lines;
  while (std::optional<std::string> line = reader.ReadLine()) lines.push_back(*line);
  return lines;
}

TEST(TextReaderTest, LinesEndAtAnyOfTheThreeBreaks) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A break ends a line and does not open another, so "a\n" is one line and "a\n\n" is two. In
  // "a\r\r\nb" the first \r ends "a", then \r\n counts as a single break that ends an empty line.
  const Case cases[] = {
      {"a\nb\r\nc\rd", {"a", "b", "c", "d"}}, {"a\n", {"a"}}, {"a\n\n", {"a", ""}}, {"\r\n", {""}},
      {"a\r\r\nb", {"a", "", "b"}},           {"", {}},
  };
  for (const Case& c : cases) {
    StringReader reader(c.text);
    EXPECT_EQ(Lines(reader), c.lines) << c.text;
  }
}

TEST(TextReaderTest, StreamReaderDecodesAndHonoursAByteOrderMark) {
  MemoryStream latin(Bytes{'c', 'a', 'f', 0xE9});
  StreamReader latinReader(latin, Encoding::Latin1());
  EXPECT_EQ(latinReader.ReadToEnd(), "café");

  // The mark says UTF-16 although Latin-1 was asked for; the mark is not part of the text.
  MemoryStream marked(Bytes{0xFF, 0xFE, 'h', 0, 'i', 0});
  StreamReader markedReader(marked, Encoding::Latin1());
  EXPECT_EQ(markedReader.ReadToEnd(), "hi");
  EXPECT_EQ(markedReader.CurrentEncoding().WebName(), "utf-16");
}

TEST(TextReaderTest, ClosingTheReaderClosesItsStreamUnlessLeftOpen) {
  MemoryStream owned(Bytes{'x'});
  StreamReader closing(owned);
  closing.Close();
  EXPECT_FALSE(owned.CanRead());
  // Reading after Close raises, so a closed reader cannot be mistaken for one at the end of its
  // text.
  EXPECT_TRUE(ThrowsExactly<alder::ObjectDisposedException>(
      [&] { closing.ReadLine(); }, "Cannot read from a closed TextReader."));

  MemoryStream kept(Bytes{'x'});
  StreamReader leaving(kept, Encoding::UTF8(), /*leaveOpen=*/true);
  leaving.Close();
  EXPECT_TRUE(kept.CanRead());
}

}  // namespace
