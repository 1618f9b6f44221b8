/*
 * Runs the file stream against real files in a scratch folder and compares what ends up on disk,
 * not only what the stream reports. The tests cover what each open mode does to existing content,
 * how reads, seeks and length changes move the position, and which exception and message each
 * misuse gives. Streams are closed, by scope or by Close, before their file is read back.
 */
#include "framework/Runtime/Extensions/Common/FileStream.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"
#include "tests/support/framework/external_tool.hpp"

namespace {

using CorvidFramework::FileAccess;
using CorvidFramework::FileMode;
using CorvidFramework::FileStream;
using CorvidFramework::SeekOrigin;
using CorvidFramework::test::BytesOf;
using CorvidFramework::test::ScratchFolder;
using CorvidFramework::test::ThrowsExactly;
using Bytes = std::vector<std::uint8_t>;

// GoogleTest builds a new fixture for each test, so each one gets its own folder object.
class FileStreamTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
};

TEST_F(FileStreamTest, ModesCreateOpenAndCut) {
  dir.Write("old.txt", "0123456789");
  {
    // Open keeps the content and a write replaces it in place: from position 4 the two bytes cover
    // the 4 and 5, leave the rest and end at 6.
    FileStream file(dir.Path("old.txt"), FileMode::Open);
    EXPECT_EQ(file.Length(), 10);
    file.Seek(4, SeekOrigin::Begin);
    file.Write(BytesOf("ab"));
    EXPECT_EQ(file.Position(), 6);
  }
  EXPECT_EQ(dir.ReadText("old.txt"), "0123ab6789");
  {
    // Append starts at the end without a seek.
    FileStream file(dir.Path("old.txt"), FileMode::Append);
    file.Write(BytesOf("!"));
  }
  EXPECT_EQ(dir.ReadText("old.txt"), "0123ab6789!");
  {
    // The cut happens on opening, before anything is written.
    FileStream file(dir.Path("old.txt"), FileMode::Truncate);
    EXPECT_EQ(file.Length(), 0);
  }
  EXPECT_EQ(dir.ReadText("old.txt"), "");
  {
    // The file does not exist yet, so this mode creates it. Create, further down, empties the same
    // file although it already exists.
    FileStream file(dir.Path("new.txt"), FileMode::OpenOrCreate, FileAccess::Write);
    file.Write(BytesOf("n"));
  }
  EXPECT_EQ(dir.ReadText("new.txt"), "n");
  { FileStream file(dir.Path("new.txt"), FileMode::Create); }
  EXPECT_EQ(dir.ReadText("new.txt"), "");
}

TEST_F(FileStreamTest, ReadsWithinTheFile) {
  dir.Write("data", "abcdef");
  FileStream file(dir.Path("data"), FileMode::Open, FileAccess::Read);
  Bytes buffer(4);
  EXPECT_EQ(file.Read(buffer), 4u);
  EXPECT_EQ(buffer, BytesOf("abcd"));
  // Only two of the six bytes are left. The buffer keeps its size, so the return value alone tells
  // how much of it is new, and 0 means the end of the file.
  EXPECT_EQ(file.Read(buffer), 2u);
  EXPECT_EQ(file.Read(buffer), 0u);
  // Three back from the end of six bytes is 3, and one further is 4.
  EXPECT_EQ(file.Seek(-3, SeekOrigin::End), 3);
  EXPECT_EQ(file.Seek(1, SeekOrigin::Current), 4);
  EXPECT_TRUE(file.CanRead());
  EXPECT_FALSE(file.CanWrite());
}

TEST_F(FileStreamTest, SetLengthCutsOrExtendsAndPullsThePositionIn) {
  dir.Write("data", "abcdef");
  FileStream file(dir.Path("data"), FileMode::Open);
  file.Seek(0, SeekOrigin::End);
  // The position stood at 6, past the new end, so it is pulled back to 2. Growing the file
  // afterwards leaves it there and fills the added bytes with zeros.
  file.SetLength(2);
  EXPECT_EQ(file.Position(), 2);
  file.SetLength(4);
  EXPECT_EQ(file.Position(), 2);
  file.Close();
  EXPECT_EQ(dir.Read("data"), (Bytes{'a', 'b', 0, 0}));
}

TEST_F(FileStreamTest, RefusesWithTheManagedErrors) {
  const std::string missing = dir.Path("missing.txt");
  const std::string inMissingFolder = dir.Path("no/such.txt");
  dir.Write("there.txt", "x");
  const std::string there = dir.Path("there.txt");

  EXPECT_TRUE(ThrowsExactly<alder::FileNotFoundException>(
      [&] { FileStream(missing, FileMode::Open); }, "Could not find file '" + missing + "'."));
  // A missing folder is told apart from a missing file, and Create does not make the folder.
  EXPECT_TRUE(ThrowsExactly<alder::DirectoryNotFoundException>(
      [&] { FileStream(inMissingFolder, FileMode::Create); },
      "Could not find a part of the path '" + inMissingFolder + "'."));
  EXPECT_TRUE(ThrowsExactly<alder::IOException>([&] { FileStream(there, FileMode::CreateNew); },
                                                "The file '" + there + "' already exists."));
  EXPECT_TRUE(ThrowsExactly<alder::UnauthorizedAccessException>(
      [&] { FileStream(dir.Path(""), FileMode::Open); },
      "Access to the path '" + dir.Path("") + "' is denied."));
  // Append and Truncate both need to write, so read access contradicts them. The file exists, so
  // the error can only come from the combination.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [&] { FileStream(there, FileMode::Append, FileAccess::Read); },
      "Combining FileMode: Append with FileAccess: Read is invalid."));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [&] { FileStream(there, FileMode::Truncate, FileAccess::Read); },
      "Combining FileMode: Truncate with FileAccess: Read is invalid."));

  FileStream readOnly(there, FileMode::Open, FileAccess::Read);
  EXPECT_TRUE(ThrowsExactly<alder::NotSupportedException>([&] { readOnly.Write(BytesOf("y")); },
                                                          "Stream does not support writing."));
  // Going below zero fails differently by route: a seek raises an IO error, setting the position
  // an argument error.
  EXPECT_TRUE(ThrowsExactly<alder::IOException>(
      [&] { readOnly.Seek(-1, SeekOrigin::Begin); },
      "An attempt was made to move the position before the beginning of the stream."));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>([&] { readOnly.set_Position(-1); },
                                                                "Non-negative number required."));
  // Opened while the read-only stream still holds the same file.
  FileStream writeOnly(there, FileMode::Open, FileAccess::Write);
  Bytes buffer(1);
  EXPECT_TRUE(ThrowsExactly<alder::NotSupportedException>([&] { writeOnly.Read(buffer); },
                                                          "Stream does not support reading."));
  // Closing twice is allowed. Afterwards the capability queries simply answer false, while Length
  // throws.
  writeOnly.Close();
  writeOnly.Close();
  EXPECT_FALSE(writeOnly.CanWrite());
  EXPECT_TRUE(ThrowsExactly<alder::ObjectDisposedException>([&] { writeOnly.Length(); },
                                                            "Cannot access a closed file."));
}

}  // namespace
