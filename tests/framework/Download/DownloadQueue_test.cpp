// The download queue against nginx: the order of events, failures, cancels, resumed files and
// what reaches the disk.
#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/framework/download_fixture.hpp"
#include "tests/support/web/http_test_server.hpp"

namespace CorvidFramework::test {
namespace {

using Core::Downloader;
using testing::ElementsAre;

// Adds to the shared download fixture one wait that covers a whole run, used by the tests that let
// a recorder see the end of it.
class DownloadQueueTest : public DownloadTest {
 protected:
  // Both conditions are needed: a cancel makes Downloading() false at once, before its completion
  // is reported, so idleness alone does not prove that a run has ended. Completions add up over
  // the recorder's life, so a second run on the same recorder has to be awaited with 2.
  bool RunToEnd(Downloader& queue, EventRecorder& events, int completions = 1) {
    return PumpUntil([&] { return events.Completions() >= completions && !queue.Downloading(); });
  }
};

TEST_F(DownloadQueueTest, ThreeFilesRunInOrderWithIndicesAndOneCompletion) {
  Downloader queue;
  EventRecorder events(queue);
  const std::array<std::string, 3> names{"a.bin", "b.bin", "c.bin"};
  std::vector<std::int64_t> ids;
  // Ids are kept in the order of adding, so that ids[i] can be matched with the i-th success of
  // the run.
  for (const auto& name : names)
    ids.push_back(queue.AddDownload(Url("/" + name), Out(name), 0, false));
  EXPECT_EQ(queue.DownloadingCount(), 3);

  queue.LaunchDownload();
  // The routine's first step runs at once: the first file's start and first progress.
  EXPECT_TRUE(queue.Downloading());
  // The file in flight is no longer counted, only those still waiting: 3 - 1 = 2.
  EXPECT_EQ(queue.DownloadingCount(), 2);
  EXPECT_THAT(events.lines, ElementsAre("start 1/3", "progress 1/3"));
  queue.LaunchDownload();  // running: nothing happens

  ASSERT_TRUE(RunToEnd(queue, events));
  // Every file gives the same four lines, with a last progress after its success. The final line
  // reads successes + failures / total. The second launch would show up here as extra lines.
  EXPECT_THAT(events.lines,
              ElementsAre("start 1/3", "progress 1/3", "success 1/3", "progress 1/3",  //
                          "start 2/3", "progress 2/3", "success 2/3", "progress 2/3",  //
                          "start 3/3", "progress 3/3", "success 3/3", "progress 3/3",  //
                          "completed 3+0/3"));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(ReadFile(Out(names[i])), Served(names[i])) << names[i];
    // The first index picks the run, the second the file within it, in the order of finishing.
    const Core::DownloadInfo& done = events.completedSuccesses[0][i];
    EXPECT_EQ(done.DownloadId, ids[i]);
    EXPECT_EQ(done.DownloadUrl, Url("/" + names[i]));
    EXPECT_EQ(done.DownloadPath, Out(names[i]));
    EXPECT_EQ(done.DownloadedLength, ReadFile(Out(names[i])).size());
    // The exact float comparison is meant: a finished file has to report 1 itself, not a value
    // close to it.
    EXPECT_EQ(done.DownloadProgress, 1.0f);
  }
  // Checked after the run, yet still 0: the entry of a start event shows the file as it was before
  // any byte came.
  EXPECT_EQ(events.started[0].DownloadedLength, 0u);
  EXPECT_EQ(events.started[0].DownloadProgress, 0.0f);
  EXPECT_FALSE(queue.Downloading());
  EXPECT_EQ(queue.DownloadingCount(), 0);
}

// Three different failures, an HTTP status, a path that cannot be opened and a write that fails,
// sit between two good files, so the run has to survive each of them to reach c.bin.
TEST_F(DownloadQueueTest, FailedFilesAreReportedAndTheRunGoesOn) {
  Downloader queue;
  EventRecorder events(queue);
  queue.AddDownload(Url("/a.bin"), Out("a.bin"), 0, false);
  queue.AddDownload(Url("/missing.bin"), Out("missing.bin"), 0, false);
  // A folder that does not exist: the body cannot be stored.
  const std::string unwritable = Out("no-such-folder/b.bin");
  queue.AddDownload(Url("/b.bin"), unwritable, 0, false);
  // A full disk: every write fails.
  queue.AddDownload(Url("/b.bin"), "/dev/full", 0, false);
  queue.AddDownload(Url("/c.bin"), Out("c.bin"), 0, false);
  queue.LaunchDownload();
  ASSERT_TRUE(RunToEnd(queue, events));

  // One text per failed file in queue order, and none for the two good ones. A refused request is
  // described by its status line, a file problem by the path and the system's reason.
  EXPECT_THAT(events.errors,
              ElementsAre("HTTP/1.1 404 Not Found",
                          "Cannot open " + unwritable + " for writing: No such file or directory",
                          "Cannot write to /dev/full: No space left on device"));
  // Milestones leave out the progress lines. A failed file uses up its index like any other, so
  // c.bin is still 5/5, and 2 + 3 add up to the total of 5.
  EXPECT_THAT(events.Milestones(),
              ElementsAre("start 1/5", "success 1/5", "start 2/5", "failure 2/5", "start 3/5",
                          "failure 3/5", "start 4/5", "failure 4/5", "start 5/5", "success 5/5",
                          "completed 2+3/5"));
  ASSERT_EQ(events.completedFailures[0].size(), 3u);
  EXPECT_EQ(events.completedFailures[0][0].DownloadUrl, Url("/missing.bin"));
  EXPECT_EQ(events.completedFailures[0][1].DownloadPath, unwritable);
  EXPECT_EQ(events.completedFailures[0][2].DownloadPath, "/dev/full");
  // Successes and failures are listed apart: c.bin is the fifth task but the second success, hence
  // index 1.
  EXPECT_EQ(events.completedSuccesses[0][1].DownloadUrl, Url("/c.bin"));
  EXPECT_EQ(ReadFile(Out("c.bin")), Served("c.bin"));
  // The 404 page is not the file.
  EXPECT_EQ(ReadFile(Out("missing.bin")), "");
}

// A file cut off by a cancel is continued from where it stopped, from a server that honours
// Range and from one that ignores it; a file already complete is answered 416 and stays as it is.
TEST_F(DownloadQueueTest, ResumedFilesEndUpWhole) {
  const std::string whole = Served("big.bin");
  // Has to be shorter than the whole file, or the first two cases would turn into the already
  // complete one.
  const std::string prefix = whole.substr(0, 12345);
  struct Case {
    const char* name;
    std::string url;
    std::string before;
    // Bytes this transfer brings, not the size of the file: the missing part if the range is
    // honoured, everything if it is ignored, none after a 416.
    std::uint64_t received;
  };
  const std::vector<Case> cases{
      {"ranged", Url("/big.bin"), prefix, whole.size() - prefix.size()},
      {"range ignored", Url("/norange/big.bin"), prefix, whole.size()},
      {"already complete", Url("/big.bin"), whole, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Out("big.bin");
    // The cases share one path, so each lays down its own starting content over the result of the
    // one before.
    WriteFile(path, c.before);
    Downloader queue;
    EventRecorder events(queue);
    // The offset equals the bytes on disk: with 12345 bytes present (positions 0 to 12344),
    // position 12345 is the next one wanted. A different offset would leave a gap or repeat bytes.
    queue.AddDownload(c.url, path, static_cast<std::int64_t>(c.before.size()), true);
    queue.LaunchDownload();
    ASSERT_TRUE(RunToEnd(queue, events));
    // This holds for the 416 case as well: having nothing left to fetch counts as a success, not
    // as a failure.
    EXPECT_EQ(events.lines.back(), "completed 1+0/1");
    EXPECT_THAT(events.errors, ElementsAre());
    ASSERT_EQ(events.succeeded.size(), 1u);
    EXPECT_EQ(events.succeeded[0].DownloadedLength, c.received);
    // Compared inside EXPECT_TRUE so that a mismatch prints the size and not the contents of two
    // big files.
    EXPECT_TRUE(ReadFile(path) == whole) << "file holds " << ReadFile(path).size() << " bytes";
  }
}

// Every request asks for its bytes from the task's offset on, 0 included, and a partial answer
// counts only when it starts there.
TEST_F(DownloadQueueTest, RangeIsAskedAndItsAnswerChecked) {
  // 11 bytes long, so the whole of it is the range 0-10/11 that the fixed answer below announces.
  const std::string content = "hello world";
  // "/file" answers the range asked for; "/wrong" always the whole file, as a partial answer.
  alder::test::HttpTestServer server;
  server.Serve("/file", content);
  // This answer does not depend on the request. It starts at byte 0, so a task that resumes at 6
  // would append "hello world" to "hello " if it took the 206 status alone as proof.
  server.Answer("/wrong",
                alder::test::HttpAnswer(206, content).WithHeader("Content-Range", "bytes 0-10/11"));
  struct Case {
    const char* name;
    std::string path;
    std::string before;
    std::int64_t offset;
    bool append;
    std::string rangeSent;
    std::string after;
    std::string error;
  };
  // "hello " is 6 bytes, so offset 6 leaves "world" to fetch and appending it gives the full text.
  // Without append the old bytes are replaced. In the last case the file must keep its 6 bytes
  // untouched.
  const std::vector<Case> cases{
      {"from 0", "/file", "old bytes", 0, false, "bytes=0-", content, ""},
      {"resumed", "/file", "hello ", 6, true, "bytes=6-", content, ""},
      {"answer from elsewhere", "/wrong", "hello ", 6, true, "bytes=6-", "hello ",
       "Content-Range does not start at byte 6: bytes 0-10/11"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string path = Out("hello.txt");
    WriteFile(path, c.before);
    Downloader queue;
    EventRecorder events(queue);
    queue.AddDownload(server.url() + c.path, path, c.offset, c.append);
    queue.LaunchDownload();
    ASSERT_TRUE(RunToEnd(queue, events));
    // One server records the requests of all cases, and each case sends exactly one, so case i
    // finds its own at index i. A repeated request would shift the later ones.
    EXPECT_EQ(server.Requests().at(i).Header("Range"), c.rangeSent);
    EXPECT_EQ(ReadFile(path), c.after);
    if (c.error.empty()) {
      EXPECT_THAT(events.errors, ElementsAre());
    } else {
      EXPECT_THAT(events.errors, ElementsAre(c.error));
    }
  }
}

TEST_F(DownloadQueueTest, CancelAbortsTheTransferAndAResumeCompletesIt) {
  const std::string path = Out("big.bin");
  Downloader queue;
  EventRecorder events(queue);
  // The transfer must still be running when the cancel comes, which is why this file is fetched
  // from the /slow/ path. The second task is there to show what a cancel does to files that are
  // still waiting.
  queue.AddDownload(Url("/slow/big.bin"), path, 0, false);
  queue.AddDownload(Url("/a.bin"), Out("a.bin"), 0, false);
  queue.LaunchDownload();
  // A progress event alone is not enough, since one already comes with the launch. The wait goes
  // on until bytes have arrived, so that the cancel hits a file partly received.
  ASSERT_TRUE(PumpUntil(
      [&] { return !events.progressed.empty() && events.progressed.back().DownloadedLength > 0; }));

  queue.CancelDownload();
  // The queue is idle at once; the routine reports the aborted file at its next step.
  EXPECT_FALSE(queue.Downloading());
  EXPECT_EQ(queue.DownloadingCount(), 0);
  Step();
  EXPECT_THAT(events.errors, ElementsAre("Request aborted"));
  ASSERT_EQ(events.Completions(), 1);
  // The cancel emptied the queue, so the total is 0 while the aborted file still counts as 1
  // failure. The waiting a.bin never started and is not reported at all.
  EXPECT_EQ(events.lines.back(), "completed 0+1/0");
  EXPECT_EQ(events.completedFailures[0][0].DownloadPath, path);
  // Gives the queue a few frames in which a task left behind would start and create its file.
  Frames(3);
  EXPECT_FALSE(fs::exists(Out("a.bin")));  // the pending task went with the cancel

  // The bytes received so far stayed; the rest comes from the offset on.
  const std::uint64_t kept = fs::file_size(path);
  // Both bounds matter: with 0 bytes the next download would be a fresh one, and with all of them
  // there would be nothing to resume.
  ASSERT_GT(kept, 0u);
  ASSERT_LT(kept, kSizeBig);
  queue.AddDownload(Url("/big.bin"), path, static_cast<std::int64_t>(kept), true);
  queue.LaunchDownload();
  // Waits for 2 because the cancelled run has already recorded one completion.
  ASSERT_TRUE(RunToEnd(queue, events, 2));
  EXPECT_EQ(events.lines.back(), "completed 1+0/1");
  // The cancelled run had no success, so index 0 belongs to the resumed one, and its length covers
  // the remainder only.
  EXPECT_EQ(events.succeeded[0].DownloadedLength, kSizeBig - kept);
  EXPECT_TRUE(ReadFile(path) == Served("big.bin"));
}

TEST_F(DownloadQueueTest, DeleteFileOnAbortRemovesTheCancelledFile) {
  // The switch is static and so shared by every queue in the process. It is turned off again below
  // to keep it from reaching other tests.
  Core::DownloadDataProxy::set_DeleteFileOnAbort(true);
  const std::string path = Out("big.bin");
  Downloader queue;
  EventRecorder events(queue);
  queue.AddDownload(Url("/slow/big.bin"), path, 0, false);
  queue.LaunchDownload();
  ASSERT_TRUE(PumpUntil(
      [&] { return !events.progressed.empty() && events.progressed.back().DownloadedLength > 0; }));
  queue.CancelDownload();
  // Turned off before the step that reports the abort, and the file is still expected to go: what
  // counts is the setting at the time of the cancel.
  Core::DownloadDataProxy::set_DeleteFileOnAbort(false);
  Step();
  EXPECT_EQ(events.Completions(), 1);
  EXPECT_FALSE(fs::exists(path));
}

// A launch that comes before the cancelled routine has wound down runs after it, in the same
// routine: the old run's failure and completion first, then the new run, never both at once.
TEST_F(DownloadQueueTest, LaunchRightAfterCancelWaitsForTheCancelledRun) {
  Downloader queue;
  EventRecorder events(queue);
  queue.AddDownload(Url("/slow/big.bin"), Out("big.bin"), 0, false);
  queue.LaunchDownload();
  // Lets the first run advance before it is cancelled.
  Step();
  queue.CancelDownload();
  queue.AddDownload(Url("/a.bin"), Out("a.bin"), 0, false);
  queue.LaunchDownload();
  // The queue counts as busy from the second launch on, although the cancelled run has not
  // reported its end yet.
  EXPECT_TRUE(queue.Downloading());
  EXPECT_EQ(events.lines.back(), "progress 1/1");  // nothing of the new run yet

  ASSERT_TRUE(RunToEnd(queue, events, 2));
  // The old run ends with total 0 even though a.bin was queued before it reported: a task added
  // after the cancel belongs to the new run, which numbers its files from 1 again.
  EXPECT_THAT(events.lines, ElementsAre("start 1/1", "progress 1/1", "failure 1/0", "progress 1/0",
                                        "completed 0+1/0", "start 1/1", "progress 1/1",
                                        "success 1/1", "progress 1/1", "completed 1+0/1"));
  EXPECT_EQ(ReadFile(Out("a.bin")), Served("a.bin"));
}

TEST_F(DownloadQueueTest, RemovingTasks) {
  Downloader queue;
  EventRecorder events(queue);
  const std::int64_t first = queue.AddDownload(Url("/a.bin"), Out("a.bin"), 0, false);
  const std::int64_t second = queue.AddDownload(Url("/b.bin"), Out("b.bin"), 0, false);
  const std::int64_t third = queue.AddDownload(Url("/c.bin"), Out("c.bin"), 0, false);
  // Removing works once per id. A repeated id and one that was never handed out both give false
  // and leave the other tasks alone.
  EXPECT_TRUE(queue.RemoveDownload(second));
  EXPECT_FALSE(queue.RemoveDownload(second));
  EXPECT_FALSE(queue.RemoveDownload(third + 1000));
  queue.LaunchDownload();
  // The file in flight leaves the count but its transfer goes on.
  EXPECT_TRUE(queue.RemoveDownload(first));
  ASSERT_TRUE(RunToEnd(queue, events));
  // Removing a.bin in flight lowers the total from 2 to 1, so it succeeds as 1/1 and c.bin then
  // starts as 1/1 too. Both are counted as successes, which is why the last line has 2 files over
  // a total of 1.
  EXPECT_THAT(events.Milestones(), ElementsAre("start 1/2", "success 1/1", "start 1/1",
                                               "success 1/1", "completed 2+0/1"));
  EXPECT_EQ(ReadFile(Out("a.bin")), Served("a.bin"));
  EXPECT_FALSE(fs::exists(Out("b.bin")));
  EXPECT_EQ(ReadFile(Out("c.bin")), Served("c.bin"));

  Downloader other;
  // This queue is never launched, so the count shows the removals alone: 3 - 2 = 1.
  const std::vector<std::int64_t> ids{other.AddDownload(Url("/a.bin"), Out("x"), 0, false),
                                      other.AddDownload(Url("/b.bin"), Out("y"), 0, false)};
  other.AddDownload(Url("/c.bin"), Out("z"), 0, false);
  other.RemoveDownloads(ids);
  EXPECT_EQ(other.DownloadingCount(), 1);
}

// All queues draw their ids from one sequence, so an id names a task across queues, and a finished
// run does not start the numbering again.
TEST_F(DownloadQueueTest, IdsGrowAcrossQueuesAndRuns) {
  Downloader one;
  Downloader two;
  EventRecorder events(one);
  const std::int64_t a = one.AddDownload(Url("/a.bin"), Out("a.bin"), 0, false);
  const std::int64_t b = two.AddDownload(Url("/a.bin"), Out("b.bin"), 0, false);
  one.LaunchDownload();
  ASSERT_TRUE(RunToEnd(one, events));
  const std::int64_t c = one.AddDownload(Url("/a.bin"), Out("c.bin"), 0, false);
  // The steps of exactly 1 also show that running a download uses up no id.
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
}

TEST_F(DownloadQueueTest, EmptyLaunchAndReleasedListenersStayQuiet) {
  Downloader queue;
  EventRecorder events(queue);
  // With no task queued the launch has no run to start, so not even a completion is reported.
  queue.LaunchDownload();
  EXPECT_FALSE(queue.Downloading());
  Frames(2);
  EXPECT_THAT(events.lines, ElementsAre());

  queue.AddDownload(Url("/a.bin"), Out("a.bin"), 0, false);
  queue.Release();
  EXPECT_EQ(queue.DownloadingCount(), 1);  // queued tasks stay
  queue.LaunchDownload();
  // Waits on the queue itself: after Release the recorder hears nothing, so RunToEnd would wait
  // for a completion that never gets recorded.
  ASSERT_TRUE(PumpUntil([&] { return !queue.Downloading(); }));
  EXPECT_THAT(events.lines, ElementsAre());
  EXPECT_EQ(ReadFile(Out("a.bin")), Served("a.bin"));
}

TEST_F(DownloadQueueTest, EmptyUriOrPathIsRefused) {
  Downloader queue;
  // Turns the outcome into text so that both cases compare alike. Only the null argument exception
  // is caught, so an error of another type still fails the test.
  const auto message = [&](const std::string& uri, const std::string& path) {
    try {
      queue.AddDownload(uri, path, 0, false);
    } catch (const alder::ArgumentNullException& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message("", "p"), "URI is invalid !");
  EXPECT_EQ(message("http://127.0.0.1/a", ""), "DownloadPath is invalid !");
  // The check comes before queuing, so a refused task leaves nothing behind.
  EXPECT_EQ(queue.DownloadingCount(), 0);
}

}  // namespace
}  // namespace CorvidFramework::test
