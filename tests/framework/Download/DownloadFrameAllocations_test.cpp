// A queue with a file in flight sends a progress event every frame; once warmed up, those frames
// allocate nothing (pooled records, texts reused in place).
#include "tests/support/allocation_counter.hpp"
#include "tests/support/framework/download_fixture.hpp"

namespace CorvidFramework::test {
namespace {

class DownloadFrameAllocationsTest : public DownloadTest {};

struct ProgressCounter {
  int count = 0;
  std::uint64_t received = 0;
  void OnProgress(const Core::DonwloadUpdateEventArgs& e) {
    ++count;
    received = e.DownloadInfo().DownloadedLength;
  }
};

TEST_F(DownloadFrameAllocationsTest, FramesWithAFileInFlightAllocateNothing) {
  Core::Downloader queue;
  ProgressCounter progress;
  queue.OnDownloadOverallProgress() +=
      alder::Action<const Core::DonwloadUpdateEventArgs&>(&progress, &ProgressCounter::OnProgress);
  // Texts beyond the small-string buffer, so that a copy per frame would show.
  queue.AddDownload(Url("/slow/big.bin?a-query-long-enough-to-need-the-heap"),
                    Out("a-file-name-long-enough-to-need-the-heap.bin"), 0, false);
  queue.LaunchDownload();
  // Warmed up once the answer's head has been taken in and the body is flowing.
  ASSERT_TRUE(PumpUntil([&] { return progress.received > 0; }));
  Frames(5);
  const int before = progress.count;
  const long allocations = alder::test::AllocationsDuring([] { Frames(50); });
  ASSERT_TRUE(queue.Downloading());
  EXPECT_EQ(progress.count, before + 50);
  EXPECT_EQ(allocations, 0);
  queue.CancelDownload();
  Step();
}

}  // namespace
}  // namespace CorvidFramework::test
