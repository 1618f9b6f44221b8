/*
 * Checks the helpers that read or replace a stream's whole content as bytes, lines or text. Their
 * starting points differ: ToArray rewinds and takes everything, ReadAllText goes on from the
 * current position, and WriteAllText discards the old content wherever the stream stands. The
 * closeAfter flag decides whether the caller still has an open stream afterwards.
 */
#include "framework/Runtime/Extensions/Common/StreamExts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Extensions/Common/MemoryStream.hpp"
#include "tests/support/framework/external_tool.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using CorvidFramework::Encoding;
using CorvidFramework::FileMode;
using CorvidFramework::FileStream;
using CorvidFramework::MemoryStream;
using CorvidFramework::SeekOrigin;
using CorvidFramework::StreamExts;
using CorvidFramework::StringReader;
using CorvidFramework::test::BytesOf;
using CorvidFramework::test::ScratchFolder;

class StreamExtsTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
};

TEST_F(StreamExtsTest, ToArrayTakesEverythingAndRewinds) {
  MemoryStream memory(BytesOf("abcdef"));
  // The position is neither respected nor restored: the array starts at the first byte and the
  // stream is left at 0, not at 3.
  memory.Seek(3, SeekOrigin::Begin);
  EXPECT_EQ(StreamExts::ToArray(memory), BytesOf("abcdef"));
  EXPECT_EQ(memory.Position(), 0);

  // Large enough to show up a copy that stops after one small buffer.
  const Bytes big = CorvidFramework::test::PseudoRandomBytes(100000, 3);
  dir.Write("big.bin", big);
  FileStream file(dir.Path("big.bin"), FileMode::Open);
  file.Seek(-10, SeekOrigin::End);
  EXPECT_EQ(StreamExts::ToArray(file), big);
  EXPECT_EQ(file.Position(), 0);
}

TEST_F(StreamExtsTest, ReadAllLinesLeavesNoEmptyLastLine) {
  // Both line endings are accepted, and the last one closes the third line without opening a
  // fourth.
  StringReader reader("one\r\ntwo\nthree\n");
  EXPECT_EQ(StreamExts::ReadAllLines(reader, /*closeAfter=*/true),
            (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_THROW(reader.ReadLine(), alder::ObjectDisposedException);

  // The leading byte order mark must not show up in the first line.
  dir.Write("lines.txt", "\xEF\xBB\xBFä\nb\n");
  FileStream open(dir.Path("lines.txt"), FileMode::Open);
  EXPECT_EQ(StreamExts::ReadAllLines(open, Encoding::UTF8(), /*closeAfter=*/false),
            (std::vector<std::string>{"ä", "b"}));
  EXPECT_TRUE(open.CanRead());
  FileStream closed(dir.Path("lines.txt"), FileMode::Open);
  StreamExts::ReadAllLines(closed, Encoding::UTF8(), /*closeAfter=*/true);
  EXPECT_FALSE(closed.CanRead());
}

TEST_F(StreamExtsTest, ReadAllTextDecodesTheRestOfTheStream) {
  // Starts with the UTF-16 mark FF FE, which wins over the encoding passed in and is left out of
  // the text. E9 00 is then é.
  dir.Write("utf16.txt", Bytes{0xFF, 0xFE, 'h', 0, 0xE9, 0, '\n', 0});
  FileStream file(dir.Path("utf16.txt"), FileMode::Open);
  EXPECT_EQ(StreamExts::ReadAllText(file, Encoding::Default(), /*closeAfter=*/true), "hé\n");
  EXPECT_FALSE(file.CanRead());

  dir.Write("latin.txt", Bytes{'x', 'c', 'a', 'f', 0xE9});
  FileStream latin(dir.Path("latin.txt"), FileMode::Open);
  // Skips the x, which must therefore be absent from the result.
  latin.Seek(1, SeekOrigin::Begin);
  EXPECT_EQ(StreamExts::ReadAllText(latin, Encoding::Latin1(), /*closeAfter=*/false), "café");
}

TEST_F(StreamExtsTest, WriteAllTextReplacesALongerContentAndKeepsTheStreamOpen) {
  dir.Write("text.txt", "a much longer old content");
  FileStream file(dir.Path("text.txt"), FileMode::Open);
  // Standing at the end must not turn the write into an append, and no tail of the 25 old
  // characters may remain after the new 3.
  file.Seek(0, SeekOrigin::End);
  StreamExts::WriteAllText(file, "new", Encoding::Default(), /*closeAfter=*/false);
  // On disk before the stream is closed: nothing waits in a buffer.
  EXPECT_EQ(dir.ReadText("text.txt"), "new");
  EXPECT_TRUE(file.CanWrite());
  StreamExts::WriteAllText(file, "again", Encoding::Default(), /*closeAfter=*/true);
  EXPECT_FALSE(file.CanWrite());
  EXPECT_EQ(dir.ReadText("text.txt"), "again");
}

TEST_F(StreamExtsTest, WriteAllTextPutsThePreambleOnlyAtTheStart) {
  {
    FileStream fresh(dir.Path("bom.txt"), FileMode::Create);
    StreamExts::WriteAllText(fresh, "é", Encoding::UTF8(), /*closeAfter=*/true);
  }
  EXPECT_EQ(dir.Read("bom.txt"), (Bytes{0xEF, 0xBB, 0xBF, 0xC3, 0xA9}));

  // A writer made while the stream stood past its start writes no mark, cut or not.
  dir.Write("old.txt", "0123");
  FileStream old(dir.Path("old.txt"), FileMode::Open);
  // The position at the call decides about the mark, although the old bytes are all dropped and
  // the text lands at the start of the file.
  old.Seek(2, SeekOrigin::Begin);
  StreamExts::WriteAllText(old, "é", Encoding::UTF8(), /*closeAfter=*/true);
  EXPECT_EQ(dir.Read("old.txt"), (Bytes{0xC3, 0xA9}));

  FileStream unicode(dir.Path("utf16.txt"), FileMode::Create);
  StreamExts::WriteAllText(unicode, "hi", Encoding::Unicode(), /*closeAfter=*/true);
  EXPECT_EQ(dir.Read("utf16.txt"), (Bytes{0xFF, 0xFE, 'h', 0, 'i', 0}));
}

}  // namespace
