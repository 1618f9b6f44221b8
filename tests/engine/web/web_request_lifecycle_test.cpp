// How requests live: pumped by the frame loop, waited for by routines or blocking, ended by
// Abort, Dispose or an engine reset, finished by a completion processor.
#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/routine/scheduler.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/web/web_test_content.hpp"

namespace alder {
namespace {

using test::kHelloText;

// Drives web requests from SendWebRequest to their end and checks what the handle and
// WebService::ActiveCount report on the way. Transfers move by Step alone, by WebService::Pump
// followed by Step, or inside the blocking WaitUntilDone, and the loops written here are bounded
// so that a hang becomes a failed check. Some tests end a transfer early and then expect an active
// count of zero. Others attach a completion processor before sending and read the result, error
// and content it leaves.
class WebLifecycleTest : public test::WebTest {};

TEST_F(WebLifecycleTest, TheFrameLoopAloneCompletesARequest) {
  auto request = WebRequest::Get(Url("/hello.txt"));
  request.SendWebRequest();
  EXPECT_EQ(WebService::ActiveCount(), 1u);
  // Step is the only call here, with no Pump, so completion shows that the frame loop moves
  // transfers by itself. The bound only stops the test if the request never finishes.
  for (int i = 0; i < 2000000 && !request.isDone(); ++i) Step();
  ASSERT_TRUE(request.isDone());
  EXPECT_EQ(request.text(), kHelloText);
  EXPECT_EQ(WebService::ActiveCount(), 0u);
}

// The request is taken by value, so the coroutine frame owns a handle for as long as the routine
// lives. The vector is a reference and has to outlive the routine. Resuming too early records "not
// done", which fails the caller's comparison.
Routine FetchAndRecord(WebRequest request, std::vector<std::string>& seen) {
  request.SendWebRequest();
  co_yield request;
  seen.push_back(request.isDone() ? request.text() : "not done");
}

TEST_F(WebLifecycleTest, ARoutineYieldsTheRequestItHolds) {
  std::vector<std::string> seen;
  // The routine's copy is the only handle left: it keeps the transfer alive.
  engine().routines().Start(nullptr, FetchAndRecord(WebRequest::Get(Url("/hello.txt")), seen));
  // Ends at the first recorded entry. If the routine is never resumed, the vector stays empty and
  // the comparison below fails.
  for (int i = 0; i < 4000 && seen.empty(); ++i) {
    WebService::Pump(5);
    Step();
  }
  EXPECT_EQ(seen, std::vector<std::string>{kHelloText});
}

TEST_F(WebLifecycleTest, WaitUntilDoneBlocksUntilTheEnd) {
  auto request = WebRequest::Get(Url("/blob.bin"));
  request.SendWebRequest();
  WebService::WaitUntilDone(request);
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.downloadedBytes(), test::kBlobSize);

  // Nothing to wait for: returns at once.
  WebService::WaitUntilDone(WebRequest());
  // An unsent request reports isDone() as false, so a wait that looked only at that would never
  // return.
  WebService::WaitUntilDone(WebRequest::Get(Url("/hello.txt")));
  WebService::WaitUntilDone(request);
}

TEST_F(WebLifecycleTest, AbortAndDisposeAreSafeAtAnyTime) {
  WebRequest empty;
  EXPECT_FALSE(empty);
  // An empty handle counts as done, so loops that run while !isDone() end at once on it.
  EXPECT_TRUE(empty.isDone());
  empty.Abort();
  empty.Dispose();
  empty.SendWebRequest();
  EXPECT_EQ(WebService::ActiveCount(), 0u);

  auto unsent = WebRequest::Get(Url("/hello.txt"));
  unsent.Abort();
  EXPECT_TRUE(unsent.isDone());
  EXPECT_EQ(unsent.error(), "Request aborted");
  // The abort has already finished this request with an error, so sending it must not start a
  // transfer.
  unsent.SendWebRequest();
  EXPECT_EQ(WebService::ActiveCount(), 0u) << "an aborted request is not sent later";

  auto running = WebRequest::Get(Url("/slow/blob.bin"));
  running.SendWebRequest();
  // Bytes must have arrived before the Dispose, or the check for an empty body would pass without
  // anything having been released.
  ASSERT_TRUE(StepUntilBytes(running));
  // The first Dispose ends the transfer in the same way as an abort. The second one and the Abort
  // after it must leave that result and error as they are.
  running.Dispose();
  running.Dispose();
  running.Abort();
  EXPECT_EQ(running.result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(running.error(), "Request aborted");
  EXPECT_TRUE(running.data().empty()) << "the partial body is given back";
  EXPECT_EQ(WebService::ActiveCount(), 0u);

  auto finished = WebRequest::Get(Url("/hello.txt"));
  finished.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(finished));
  finished.Abort();
  EXPECT_EQ(finished.result(), WebRequestResult::Success)
      << "aborting a finished request changes nothing";
  EXPECT_EQ(finished.text(), kHelloText);
  finished.Dispose();
  finished.Dispose();
  EXPECT_EQ(finished.result(), WebRequestResult::Success);
}

// Makes StartCoroutine callable from a test body, so that a routine can be tied to an actor which
// the test then destroys.
class RoutineHost : public ActorBehaviour {
 public:
  using ActorBehaviour::StartCoroutine;
};

// The parameter lives in the coroutine frame, so destroying the suspended routine also releases
// its handle.
Routine DownloadAndWait(WebRequest request) {
  request.SendWebRequest();
  co_yield request;
}

// Nobody is left to read a transfer whose last handle went: it is aborted and freed, its
// partial file removed. A routine that holds the only handle frees it when it is destroyed.
TEST_F(WebLifecycleTest, ATransferWhoseLastHandleGoesIsAbortedAndFreed) {
  // The first two endings put the handle inside a routine; the last two keep it in the test body.
  enum class Ending { OwnerDestroyed, RoutineStopped, HandleDropped, CopyKept };
  const struct {
    const char* name;
    Ending ending;
  } cases[] = {
      {"the routine's owner is destroyed", Ending::OwnerDestroyed},
      {"the routine is stopped", Ending::RoutineStopped},
      {"the only handle is dropped", Ending::HandleDropped},
      {"a copy outlives the first handle", Ending::CopyKept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = scratch / "partial.bin";
    auto request = WebRequest::GetFile(Url("/slow/blob.bin"), file.string(), false, true);
    RoutineHost* host = SceneObject::CreateWith<RoutineHost>("host")->GetComponent<RoutineHost>();
    // Stays empty except in the CopyKept case, where it becomes the second handle to the same
    // transfer.
    WebRequest kept;
    Coroutine routine;
    if (c.ending == Ending::OwnerDestroyed || c.ending == Ending::RoutineStopped) {
      // The move leaves the routine with the only handle. With a copy, the local request would
      // keep the transfer running after the routine was gone.
      routine = host->StartCoroutine(DownloadAndWait(std::move(request)));
    } else {
      request.SendWebRequest();
      if (c.ending == Ending::CopyKept) kept = request;
    }
    // Waits until the partial file exists, so that its absence later means it was removed and not
    // that it was never created.
    for (int i = 0; i < 4000 && !std::filesystem::exists(file); ++i) {
      WebService::Pump(5);
      Step();
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(WebService::ActiveCount(), 1u);

    switch (c.ending) {
      case Ending::OwnerDestroyed:
        DestroyImmediate(host->sceneObject());
        // Cleared because the host went with its scene object; the cleanup at the end of the loop
        // must not touch it again.
        host = nullptr;
        break;
      case Ending::RoutineStopped:
        engine().routines().Stop(routine);
        break;
      case Ending::HandleDropped:
      case Ending::CopyKept:
        // Assigning an empty handle drops this one. For HandleDropped it was the last, while for
        // CopyKept the transfer goes on through the copy.
        request = WebRequest();
        break;
    }
    if (c.ending == Ending::CopyKept) {
      // Still running: more of the body keeps arriving.
      const std::uint64_t before = kept.downloadedBytes();
      for (int i = 0; i < 4000 && kept.downloadedBytes() == before && !kept.isDone(); ++i) {
        WebService::Pump(5);
        Step();
      }
      EXPECT_GT(kept.downloadedBytes(), before);
      EXPECT_EQ(kept.result(), WebRequestResult::InProgress);
      // Now the last handle goes, and the outcome must match that of the other endings.
      kept = WebRequest();
      EXPECT_EQ(WebService::ActiveCount(), 0u);
      EXPECT_FALSE(std::filesystem::exists(file));
    } else {
      EXPECT_EQ(WebService::ActiveCount(), 0u);
      EXPECT_FALSE(std::filesystem::exists(file));
    }
    if (host) DestroyImmediate(host->sceneObject());
  }
}

TEST_F(WebLifecycleTest, EngineResetAbortsEveryTransfer) {
  const auto file = scratch / "partial.bin";
  auto download = WebRequest::GetFile(Url("/slow/blob.bin"), file.string(), false, true);
  download.SendWebRequest();
  ASSERT_TRUE(StepUntilBytes(download));
  auto other = WebRequest::Get(Url("/slow/hello.txt"));
  other.SendWebRequest();

  // Both handles are still held here, so it is the reset that ends the transfers, not the loss of
  // a last handle.
  engine().Reset();
  EXPECT_EQ(WebService::ActiveCount(), 0u);
  for (const WebRequest* r : {&download, &other}) {
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Request aborted");
  }
  EXPECT_FALSE(std::filesystem::exists(file));

  // The next request runs on the frame loop again.
  auto after = WebRequest::Get(Url("/hello.txt"));
  after.SendWebRequest();
  for (int i = 0; i < 2000000 && !after.isDone(); ++i) Step();
  EXPECT_EQ(after.result(), WebRequestResult::Success);
}

TEST_F(WebLifecycleTest, CompletionProcessorFinishesSuccessfulTransfers) {
  struct Case {
    const char* name;
    const char* path;
    std::function<void(WebRequest&)> processor;
    WebRequestResult result;
    std::string error;
    bool ran;
  };
  bool ran = false;
  // Starts as true so that the final check passes only if the first case's processor ran and saw
  // the request as not yet done.
  bool doneInside = true;
  const Case cases[] = {
      {"builds content", "/hello.txt",
       [&](WebRequest& r) {
         ran = true;
         doneInside = r.isDone();
         r.content() = r.text().size();
       },
       WebRequestResult::Success, "", true},
      {"rejects the body", "/hello.txt",
       [&](WebRequest& r) {
         ran = true;
         // The transfer itself succeeded; this call turns it into a DataProcessingError carrying
         // the given text.
         r.FailProcessing("not a bundle");
       },
       WebRequestResult::DataProcessingError, "not a bundle", true},
      {"throws", "/hello.txt",
       [&](WebRequest&) {
         ran = true;
         // The exception must not escape from the pump: its what() text becomes the request's
         // error.
         throw std::runtime_error("decoder crashed");
       },
       WebRequestResult::DataProcessingError, "decoder crashed", true},
      {"disposes its own request", "/hello.txt",
       [&](WebRequest& r) {
         ran = true;
         // Disposing from inside the processor must not turn the finished transfer into an aborted
         // one.
         r.Dispose();
       },
       WebRequestResult::Success, "", true},
      {"not run for a failed transfer", "/missing.txt", [&](WebRequest&) { ran = true; },
       WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ran = false;
    auto request = WebRequest::Get(Url(c.path));
    request.SetCompletionProcessor(c.processor);
    request.SendWebRequest();
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(request.result(), c.result);
    EXPECT_EQ(request.error(), c.error);
  }
  EXPECT_FALSE(doneInside) << "the processor runs before the request reports done";
}

TEST_F(WebLifecycleTest, ContentIsWhatTheProcessorBuilt) {
  auto request = WebRequest::Get(Url("/hello.txt"));
  request.SetCompletionProcessor([](WebRequest& r) { r.content() = r.text() + "!"; });
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  // any_cast needs the exact stored type, here the std::string made by the concatenation in the
  // processor.
  EXPECT_EQ(std::any_cast<std::string>(request.content()), std::string(kHelloText) + "!");
  EXPECT_FALSE(WebRequest().content().has_value());
}

TEST_F(WebLifecycleTest, IdlePumpAllocatesNothing) {
  auto request = WebRequest::Get(Url("/hello.txt"));
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  // Measured after a whole request has finished, so allocations made for the transfer are not
  // counted and the 100 pumps have nothing active.
  const long allocations = test::AllocationsDuring([] {
    for (int i = 0; i < 100; ++i) WebService::Pump();
  });
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace alder
