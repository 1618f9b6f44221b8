/*
 * Checks copying streams to files, saving memory streams and hashing, with real files in a scratch
 * folder. Copies run both directly and as tasks, and the same failures are provoked each way:
 * directly they are thrown by the call, while a task keeps them until Result is asked for. Open
 * descriptors are counted before and after a failing copy to show that the file was closed. Hashes
 * are compared with the output of command-line tools run over the same bytes.
 */
#include "framework/Runtime/Extensions/File/FileExts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Extensions/Common/MemoryStream.hpp"
#include "tests/support/framework/expect_error.hpp"
#include "tests/support/framework/external_tool.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using CorvidFramework::FileExts;
using CorvidFramework::FileMode;
using CorvidFramework::FileStream;
using CorvidFramework::MemoryStream;
using CorvidFramework::SeekOrigin;
using CorvidFramework::test::BytesOf;
using CorvidFramework::test::PseudoRandomBytes;
using CorvidFramework::test::RunExternalTool;
using CorvidFramework::test::ScratchFolder;
using CorvidFramework::test::ThrowsExactly;

// The number of file descriptors this process holds: a file left open shows up here.
std::size_t OpenDescriptors() {
  // The directory iterator holds a descriptor of its own while it walks, so the total includes it.
  // The tests compare two counts, where this extra one cancels out.
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// A source whose reads fail after some bytes, and that notes the thread reading it.
class FailingStream : public MemoryStream {
 public:
  explicit FailingStream(Bytes bytes) : MemoryStream(std::move(bytes)) {}
  // Hands out at most four bytes per call, whatever the buffer size. With "0123456789" the first
  // read gives "0123" and the second throws at position 4. A source of fewer than four bytes
  // reaches its end without throwing.
  std::size_t Read(std::span<std::uint8_t> buffer) override {
    reader = std::this_thread::get_id();
    if (Position() >= 4) throw alder::IOException("The device is not ready.");
    return MemoryStream::Read(buffer.first(std::min<std::size_t>(buffer.size(), 4)));
  }
  // Holds the id of no thread until the first Read. A worker may write it, so a test should look
  // at it after waiting for the task.
  std::thread::id reader;
};

class FileExtsTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
};

TEST_F(FileExtsTest, CopyToFileTakesTheRestOfTheStreamAsTheWholeFile) {
  const Bytes data = PseudoRandomBytes(10000, 1);
  struct Case {
    std::int64_t start;
    int bufferSize;
  };
  // Sizes 3 and 7 do not divide the 10000 and 8766 bytes to copy, so the last read fills just part
  // of the buffer. Start 10000 is the end of the data and must leave an empty file.
  for (const Case c : {Case{0, 4096}, Case{0, 3}, Case{1234, 7}, Case{10000, 16}}) {
    // If the old file were not cut to length, its remaining bytes would show up in the comparison.
    dir.Write("copy.bin", PseudoRandomBytes(20000, 2));  // longer than any copy
    MemoryStream source(data);
    source.Seek(c.start, SeekOrigin::Begin);
    FileExts::CopyToFile(source, dir.Path("copy.bin"), c.bufferSize);
    EXPECT_EQ(dir.Read("copy.bin"), Bytes(data.begin() + c.start, data.end()))
        << c.start << ", " << c.bufferSize;
  }
  MemoryStream fresh(BytesOf("abc"));
  FileExts::CopyToFile(fresh, dir.Path("new.bin"), 2);
  EXPECT_EQ(dir.ReadText("new.bin"), "abc");
}

TEST_F(FileExtsTest, CopyToFileBufferSizes) {
  dir.Write("zero.bin", "old");
  MemoryStream source(BytesOf("abc"));
  // The file is emptied on opening, so "old" is gone although nothing is copied.
  FileExts::CopyToFile(source, dir.Path("zero.bin"), 0);
  EXPECT_EQ(dir.ReadText("zero.bin"), "");  // a buffer of no bytes reads nothing

  const std::size_t before = OpenDescriptors();
  // The size is rejected after the file has been opened, which is why minus.bin exists afterwards.
  // The descriptor count shows that it was closed again on the way out.
  EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
      [&] { FileExts::CopyToFile(source, dir.Path("minus.bin"), -1); },
      "Arithmetic operation resulted in an overflow."));
  EXPECT_TRUE(std::filesystem::exists(dir.Path("minus.bin")));
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(FileExtsTest, CopyToFileClosesTheFileWhenTheCopyFails) {
  FailingStream source(BytesOf("0123456789"));
  const std::size_t before = OpenDescriptors();
  EXPECT_TRUE(ThrowsExactly<alder::IOException>(
      [&] { FileExts::CopyToFile(source, dir.Path("part.bin"), 16); }, "The device is not ready."));
  EXPECT_EQ(OpenDescriptors(), before);
  // What was copied before the failure stays on disk; the partial file is not deleted.
  EXPECT_EQ(dir.ReadText("part.bin"), "0123");

  // Folders in the path are not created, so a path through a folder that does not exist fails on
  // opening.
  const std::string nowhere = dir.Path("no/such/file.bin");
  MemoryStream any(BytesOf("x"));
  EXPECT_TRUE(ThrowsExactly<alder::DirectoryNotFoundException>(
      [&] { FileExts::CopyToFile(any, nowhere, 16); },
      "Could not find a part of the path '" + nowhere + "'."));
}

TEST_F(FileExtsTest, CopyToFileAsyncCopiesOnAWorker) {
  const Bytes data = PseudoRandomBytes(300000, 4);
  dir.Write("async.bin", PseudoRandomBytes(400000, 5));
  FailingStream probe(BytesOf("ab"));  // fails at byte 4: two bytes only, so it just records
  alder::Task<void> small = FileExts::CopyToFileAsync(probe, dir.Path("small.bin"), 8);
  // Wait comes first because the worker writes probe.reader. It does not raise the task's error,
  // so failure is asked for separately.
  small.Wait();
  EXPECT_FALSE(small.IsFaulted());
  EXPECT_NE(probe.reader, std::this_thread::get_id());
  EXPECT_EQ(dir.ReadText("small.bin"), "ab");

  MemoryStream source(data);
  alder::Task<void> copy = FileExts::CopyToFileAsync(source, dir.Path("async.bin"), 4096);
  // Result waits as well, but rethrows a failure, so a broken copy would end the test here.
  copy.Result();
  EXPECT_EQ(dir.Read("async.bin"), data);
}

TEST_F(FileExtsTest, CopyToFileAsyncDeliversEveryErrorThroughItsTask) {
  const std::string nowhere = dir.Path("no/such/file.bin");
  MemoryStream any(BytesOf("x"));
  alder::Task<void> unopened = FileExts::CopyToFileAsync(any, nowhere, 16);  // does not throw
  // There is no Wait before this check: a failed open is already recorded in the task when the
  // call returns.
  ASSERT_TRUE(unopened.IsCompleted());
  EXPECT_TRUE(unopened.IsFaulted());
  EXPECT_TRUE(ThrowsExactly<alder::DirectoryNotFoundException>(
      [&] { unopened.Result(); }, "Could not find a part of the path '" + nowhere + "'."));
  alder::Task<void> negative = FileExts::CopyToFileAsync(any, dir.Path("minus.bin"), -5);
  EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
      [&] { negative.Result(); }, "Arithmetic operation resulted in an overflow."));

  FailingStream failing(BytesOf("0123456789"));
  // Counted after negative.Result() has returned, so the file of that task cannot disturb the
  // number.
  const std::size_t before = OpenDescriptors();
  alder::Task<void> broken = FileExts::CopyToFileAsync(failing, dir.Path("broken.bin"), 16);
  broken.Wait();
  // Completed means closed: the file is no longer held once the task reports its failure.
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_TRUE(
      ThrowsExactly<alder::IOException>([&] { broken.Result(); }, "The device is not ready."));
}

TEST_F(FileExtsTest, SaveFileWritesTheWholeMemoryStream) {
  dir.Write("saved.bin", "a longer old file");
  MemoryStream memory;
  memory.Write(BytesOf("fresh"));  // position at the end
  // The position is already at the end, so copying from there would write nothing. SaveFile takes
  // the whole content and leaves the position at 5.
  FileExts::SaveFile(memory, dir.Path("saved.bin"));
  EXPECT_EQ(dir.ReadText("saved.bin"), "fresh");
  EXPECT_EQ(memory.Position(), 5);
}

// The digests are checked against md5sum and sha1sum run over the same bytes.
class FileHashTest : public FileExtsTest {
 protected:
  // Both tools print the digest in hex at the start of their output, followed by the file name.
  // MD5 has 16 bytes and so 32 digits, SHA-1 has 20 bytes and so 40.
  std::string ToolDigest(const char* tool, const std::string& file) {
    const std::string output = dir.Path("digest.out");
    const CorvidFramework::test::ExternalToolRun run = RunExternalTool({tool, file}, output);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    return dir.ReadText("digest.out").substr(0, std::string(tool) == "md5sum" ? 32 : 40);
  }
};

TEST_F(FileHashTest, DigestsMatchTheStandardTools) {
  const Bytes data = PseudoRandomBytes(70000, 6);
  dir.Write("data.bin", data);
  dir.Write("tail.bin", Bytes(data.begin() + 1000, data.end()));
  const std::string md5 = ToolDigest("md5sum", dir.Path("data.bin"));
  const std::string sha1 = ToolDigest("sha1sum", dir.Path("data.bin"));
  ASSERT_EQ(md5.size(), 32u);
  ASSERT_EQ(sha1.size(), 40u);

  struct Case {
    const char* algo;
    // A reference, so the strings must outlive the cases; md5 and sha1 live until the end of the
    // test.
    const std::string& digest;
  };
  for (const Case c : {Case{"md5", md5}, Case{"MD5", md5}, Case{"Md5", md5}, Case{"sha1", sha1},
                       Case{"SHA1", sha1}}) {
    // Opened anew for each case, because hashing starts at the current position and the previous
    // case has read to the end.
    FileStream file(dir.Path("data.bin"), FileMode::Open);
    EXPECT_EQ(FileExts::HashFile(file, c.algo), c.digest) << c.algo;
  }
  FileStream file(dir.Path("data.bin"), FileMode::Open);
  EXPECT_EQ(FileExts::GetFileMD5(file), md5);
  file.Seek(0, SeekOrigin::Begin);
  EXPECT_EQ(FileExts::GetFileSha1(file), sha1);

  // From the current position on.
  file.Seek(1000, SeekOrigin::Begin);
  EXPECT_EQ(FileExts::GetFileMD5(file), ToolDigest("md5sum", dir.Path("tail.bin")));
  MemoryStream empty;
  // This is the well-known MD5 of no bytes at all.
  EXPECT_EQ(FileExts::HashFile(empty, "md5"), "d41d8cd98f00b204e9800998ecf8427e");
}

// Any name but the two known ones used to fall back to MD5 without a word.
TEST_F(FileHashTest, UnknownAlgorithmsAreRefused) {
  MemoryStream data(BytesOf("abc"));
  // Case is ignored in the accepted names but nothing else is: "sha-1" with its dash and " md5"
  // with its leading space are refused.
  for (const char* algo : {"sha256", "", "md4", "sha-1", " md5"}) {
    try {
      FileExts::HashFile(data, algo);
      ADD_FAILURE() << "no error for \"" << algo << "\"";
    } catch (const alder::ArgumentException& error) {
      // The catch would also take derived types, so typeid pins the exact one.
      EXPECT_EQ(typeid(error), typeid(alder::ArgumentException));
      EXPECT_STREQ(error.what(), "Value does not fall within the expected range.");
      EXPECT_EQ(error.ParamName(), "algo");
    }
  }
  EXPECT_EQ(data.Position(), 0);  // refused before anything was read
}

}  // namespace
