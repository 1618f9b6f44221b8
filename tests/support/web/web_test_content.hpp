#pragma once
// What the web tests serve: a small tree in a temporary folder behind one content server per
// test program, and a loop that pumps a request to its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/web/web_request.hpp"
#include "engine/web/web_service.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/test_files.hpp"
#include "tests/support/web/content_server.hpp"

namespace alder::test {

inline constexpr const char* kHelloText = "hello, web";
// Large enough that the slow location (1 KiB/s) is still sending it long after a test ends.
inline constexpr std::size_t kBlobSize = 200000;

inline std::string BlobBytes() {
  std::string bytes(kBlobSize, '\0');
  std::uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xFF);
  }
  return bytes;
}

// Served tree: /hello.txt, /blob.bin, /dir/inner.txt. A per-test scratch folder for files.
class WebTest : public EngineTest {
 protected:
  static void SetUpTestSuite() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "alder-web-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    s_folder = pattern;
    const auto root = s_folder / "root";
    std::filesystem::create_directories(root / "dir");
    WriteFile(root / "hello.txt", kHelloText);
    WriteFile(root / "blob.bin", BlobBytes());
    WriteFile(root / "dir" / "inner.txt", "inner");
    s_server = std::make_unique<ContentServer>(root.string());
  }
  static void TearDownTestSuite() {
    s_server.reset();
    std::filesystem::remove_all(s_folder);
  }
  void SetUp() override {
    EngineTest::SetUp();
    scratch = s_folder / ("scratch-" + std::to_string(++s_scratchCount));
    std::filesystem::create_directories(scratch);
  }

  static std::string Url(const std::string& path) { return s_server->url() + path; }

  // Frames until the request is done; between frames it waits a little for network
  // activity, so the bound is on frames, not on time.
  static bool StepUntilDone(const WebRequest& request, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames && !request.isDone(); ++i) {
      WebService::Pump(5);
      Step();
    }
    return request.isDone();
  }
  // Frames until the body has started to arrive.
  static bool StepUntilBytes(const WebRequest& request, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames && request.downloadedBytes() == 0 && !request.isDone(); ++i) {
      WebService::Pump(5);
      Step();
    }
    return request.downloadedBytes() > 0 && !request.isDone();
  }

  std::filesystem::path scratch;

  static inline std::filesystem::path s_folder;
  static inline std::unique_ptr<ContentServer> s_server;
  static inline int s_scratchCount = 0;
};

}  // namespace alder::test
