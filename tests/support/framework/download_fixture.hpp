#pragma once
// Shared by the download tests: one nginx per test executable serving a small tree of files
// with known bytes, a fresh output folder per test, a recorder of a queue's events, and a
// bounded frame pump.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/web_service.hpp"
#include "framework/Runtime/Download/DownloadDataProxy.hpp"
#include "framework/Runtime/Download/Downloader.hpp"
#include "tests/support/framework/framework_fixture.hpp"
#include "tests/support/test_files.hpp"
#include "tests/support/web/content_server.hpp"

namespace CorvidFramework::test {

namespace fs = std::filesystem;

// Bytes that differ from file to file and from position to position, so that a misplaced or
// repeated range never compares equal.
inline std::string PatternBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::uint32_t x = seed * 2654435761u + 1u;
  for (char& c : bytes) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

using alder::test::ReadFile;
using alder::test::WriteFile;

// Every event of one queue, as lines ("start 1/3", "progress 1/3", "success 1/3",
// "failure 2/3", "completed 2+1/3": successes + failures / task count); a run of progress lines
// of one file is written once. The records themselves are copied where a test needs them.
struct EventRecorder {
  std::vector<std::string> lines;
  std::vector<Core::DownloadInfo> started;
  std::vector<Core::DownloadInfo> progressed;
  std::vector<Core::DownloadInfo> succeeded;
  std::vector<std::string> errors;
  std::vector<Core::DownloadInfo> failed;
  std::vector<std::vector<Core::DownloadInfo>> completedSuccesses;
  std::vector<std::vector<Core::DownloadInfo>> completedFailures;

  explicit EventRecorder(Core::IDownloader& queue) {
    queue.OnDownloadStart() +=
        alder::Action<const Core::DownloadStartEventArgs&>(this, &EventRecorder::OnStart);
    queue.OnDownloadOverallProgress() +=
        alder::Action<const Core::DonwloadUpdateEventArgs&>(this, &EventRecorder::OnProgress);
    queue.OnDownloadSuccess() +=
        alder::Action<const Core::DownloadSuccessEventArgs&>(this, &EventRecorder::OnSuccess);
    queue.OnDownloadFailure() +=
        alder::Action<const Core::DownloadFailureEventArgs&>(this, &EventRecorder::OnFailure);
    queue.OnAllDownloadTaskCompleted() +=
        alder::Action<const Core::DownloadTasksCompletedEventArgs&>(this,
                                                                    &EventRecorder::OnCompleted);
  }
  int Completions() const { return static_cast<int>(completedSuccesses.size()); }
  // The lines without progress, for runs whose frame count depends on the transfer's speed.
  std::vector<std::string> Milestones() const {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
      if (!line.starts_with("progress")) kept.push_back(line);
    return kept;
  }

  static std::string Of(int index, int count) {
    return std::to_string(index) + "/" + std::to_string(count);
  }
  void OnStart(const Core::DownloadStartEventArgs& e) {
    lines.push_back("start " + Of(e.CurrentDownloadTaskIndex(), e.DownloadTaskCount()));
    started.push_back(e.DownloadInfo());
  }
  void OnProgress(const Core::DonwloadUpdateEventArgs& e) {
    const std::string line = "progress " + Of(e.CurrentDownloadTaskIndex(), e.DownloadTaskCount());
    if (lines.empty() || lines.back() != line) lines.push_back(line);
    progressed.push_back(e.DownloadInfo());
  }
  void OnSuccess(const Core::DownloadSuccessEventArgs& e) {
    lines.push_back("success " + Of(e.CurrentDownloadTaskIndex(), e.DownloadTaskCount()));
    succeeded.push_back(e.DownloadInfo());
  }
  void OnFailure(const Core::DownloadFailureEventArgs& e) {
    lines.push_back("failure " + Of(e.CurrentDownloadTaskIndex(), e.DownloadTaskCount()));
    failed.push_back(e.DownloadInfo());
    errors.push_back(e.ErrorMessage());
  }
  void OnCompleted(const Core::DownloadTasksCompletedEventArgs& e) {
    lines.push_back("completed " + std::to_string(e.SuccessedInfos().size()) + "+" +
                    std::to_string(e.FailedInfos().size()) + "/" +
                    std::to_string(e.DownloadTaskCount()));
    completedSuccesses.push_back(e.SuccessedInfos());
    completedFailures.push_back(e.FailedInfos());
  }
};

class DownloadTest : public CorvidTest {
 protected:
  // The served tree: a.bin, b.bin, c.bin of different sizes, big.bin for the throttled
  // location, and a folder with a sub-folder for the listings.
  static constexpr std::size_t kSizeA = 20000, kSizeB = 30000, kSizeC = 40000, kSizeBig = 200000;
  static constexpr std::uint64_t kSlowRate = 4096;

  static void SetUpTestSuite() {
    root = new fs::path(fs::temp_directory_path() /
                        ("corvid-download-root-" + std::to_string(::getpid())));
    fs::remove_all(*root);
    WriteFile(*root / "a.bin", PatternBytes(kSizeA, 1));
    WriteFile(*root / "b.bin", PatternBytes(kSizeB, 2));
    WriteFile(*root / "c.bin", PatternBytes(kSizeC, 3));
    WriteFile(*root / "big.bin", PatternBytes(kSizeBig, 4));
    WriteFile(*root / "tree" / "one.txt", "one");
    WriteFile(*root / "tree" / "sub" / "two.txt", "two!");
    server = new alder::test::ContentServer(root->string(), kSlowRate);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
    fs::remove_all(*root);
    delete root;
    root = nullptr;
  }

  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    out = fs::temp_directory_path() /
          ("corvid-download-out-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(out);
    fs::create_directories(out);
  }
  void TearDown() override {
    CorvidTest::TearDown();
    fs::remove_all(out);
  }

  static std::string Url(const std::string& path) { return server->url() + path; }
  static std::string Served(const std::string& name) { return ReadFile(*root / name); }
  std::string Out(const std::string& name) const { return (out / name).string(); }

  // Frames until `done` holds; between frames the network is given a few milliseconds, so a
  // transfer never waits on a spinning loop. False when the bound ran out.
  static bool PumpUntil(const std::function<bool()>& done, int maxFrames = 4000) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (done()) return true;
      Step();
      if (!done()) alder::WebService::Pump(5);
    }
    return done();
  }

  static inline fs::path* root = nullptr;
  static inline alder::test::ContentServer* server = nullptr;
  fs::path out;
};

}  // namespace CorvidFramework::test
