// Whole-file reads (FileTools::SafeReadAllBytes and Util::IO::ReadFile share one reader): the
// buffer is sized by the file, and files that report no size or the wrong one still read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app/application.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Utility/UtilIO.hpp"
#include "tests/support/allocation_counter.hpp"

namespace {

namespace fs = std::filesystem;
using CorvidFramework::Core::FileTools;
using CorvidFramework::Util::IO;
using Bytes = std::vector<std::uint8_t>;

class FileToolsReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = alder::Application::persistentDataPath() + "/filetools-read-" + info->name();
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  std::string Put(const std::string& name, const Bytes& content) const {
    const std::string path = root + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
    return path;
  }

  static Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 977);
    return bytes;
  }

  // Read as a plain stream does, for files whose reported size says nothing.
  static Bytes StreamRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  std::string root;
};

TEST_F(FileToolsReadTest, ALargeFileCostsOneBufferOfItsSize) {
  constexpr std::size_t kSize = 16u << 20;
  const Bytes content = Pattern(kSize);
  const std::string path = Put("large.bin", content);

  for (const bool utility : {false, true}) {
    SCOPED_TRACE(utility ? "Util::IO::ReadFile" : "FileTools::SafeReadAllBytes");
    alder::test::g_largestAllocation = 0;
    const Bytes read = utility ? IO::ReadFile(path) : FileTools::SafeReadAllBytes(path).value();
    EXPECT_LE(alder::test::g_largestAllocation.load(), kSize + (1u << 20));
    EXPECT_TRUE(read == content);
  }
}

TEST_F(FileToolsReadTest, FilesOfNoOrTheWrongReportedSizeReadWhole) {
  EXPECT_EQ(FileTools::SafeReadAllBytes(Put("empty.bin", {})), Bytes{});
  EXPECT_EQ(IO::ReadFile(Put("one.bin", {42})), Bytes{42});

  // Reported as 0 bytes long.
  const Bytes commandLine = StreamRead("/proc/self/cmdline");
  ASSERT_FALSE(commandLine.empty());
  EXPECT_EQ(IO::ReadFile("/proc/self/cmdline"), commandLine);

  // Reported as a page, holding less.
  const std::string sysFile = "/sys/kernel/mm/transparent_hugepage/enabled";
  if (fs::exists(sysFile)) {
    EXPECT_EQ(IO::ReadFile(sysFile), StreamRead(sysFile));
  }
}

TEST_F(FileToolsReadTest, APipeIsReadToItsEnd) {
  // More than any first step of the reader, and not a multiple of one.
  const Bytes content = Pattern((3u << 20) + 12345);
  const std::string path = root + "/pipe";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::thread writer([&] { Put("pipe", content); });

  const std::optional<Bytes> read = FileTools::SafeReadAllBytes(path);
  writer.join();

  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->size(), content.size());
  EXPECT_TRUE(*read == content);
}

}  // namespace
