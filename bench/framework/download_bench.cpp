// Download queue throughput: 100 files of 1 MiB from nginx on loopback through one queue, frames
// run back to back, against the curl program fetching the same list in one process (its whole
// run: start, transfers, exit). And the per-frame cost of a queue, idle and with one file in
// flight (a throttled transfer: one progress event per frame), beside an engine frame without
// any queue; allocations per frame are counted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/web/web_service.hpp"
#include "framework/Runtime/Download/DownloadManager.hpp"
#include "framework/Runtime/Download/Downloader.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/allocation_counter.hpp"

namespace {

namespace fs = std::filesystem;
using CorvidFramework::Core::Downloader;
using CorvidFramework::Core::DownloadManager;
using CorvidFramework::Core::DownloadTasksCompletedEventArgs;
using CorvidFramework::Core::ModuleCenter;

constexpr int kFiles = 100;
constexpr std::size_t kFileSize = 1 << 20;
// The throttled location: a 1 MiB file stays in flight for the whole per-frame benchmark.
constexpr int kSlowRate = 1024;

class BenchHost : public alder::ActorBehaviour {};

fs::path Script() { return fs::path(ALDER_SOURCE_DIR) / "scripts" / "content-server"; }

// nginx over a folder of kFiles files, for the whole program.
struct Server {
  fs::path root =
      fs::temp_directory_path() / ("corvid-download-bench-" + std::to_string(::getpid()));
  fs::path state = root / "state";
  fs::path files = root / "files";
  fs::path out = root / "out";
  std::string url;

  Server() {
    fs::remove_all(root);
    fs::create_directories(files);
    fs::create_directories(state);
    fs::create_directories(out);
    std::string bytes(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
      for (std::size_t j = 0; j < bytes.size(); ++j)
        bytes[j] = static_cast<char>((j * 131 + static_cast<std::size_t>(i)) >> 3);
      std::ofstream(files / Name(i), std::ios::binary) << bytes;
    }
    const std::string start = Script().string() + " start " + files.string() + " " +
                              (state / "port").string() + " --limit-rate " +
                              std::to_string(kSlowRate) + " > /dev/null";
    if (std::system(start.c_str()) != 0) throw std::runtime_error("content server did not start");
    std::ifstream portFile(state / "port");
    std::string port;
    portFile >> port;
    url = "http://127.0.0.1:" + port;
    // One list for curl: every file into the output folder.
    std::ofstream config(root / "curl.cfg");
    for (int i = 0; i < kFiles; ++i)
      config << "url = \"" << url << "/" << Name(i) << "\"\noutput = \""
             << (out / ("curl-" + Name(i))).string() << "\"\n";
  }
  ~Server() {
    const std::string stop = Script().string() + " stop " + state.string() + " > /dev/null";
    [[maybe_unused]] const int stopped = std::system(stop.c_str());
    fs::remove_all(root);
  }
  static std::string Name(int i) { return "file" + std::to_string(i) + ".bin"; }
};

Server& TheServer() {
  static Server server;
  return server;
}

// A fresh engine with a bound host (the task host attaches to it) and the download module.
DownloadManager* StartFramework() {
  alder::Debug::set_consoleOutput(false);
  ModuleCenter::ResetForTests();
  alder::Engine::Instance().Reset();
  ModuleCenter::Initialize(alder::SceneObject::Create("BenchHost")->AddComponent<BenchHost>());
  return ModuleCenter::CreateModule<DownloadManager>();
}

void StopFramework() {
  ModuleCenter::ResetForTests();
  alder::Engine::Instance().Reset();
}

struct Completion {
  int runs = 0;
  std::size_t successes = 0;
  void OnCompleted(const DownloadTasksCompletedEventArgs& e) {
    ++runs;
    successes += e.SuccessedInfos().size();
  }
};

void BM_QueueThroughput(benchmark::State& state) {
  Server& server = TheServer();
  DownloadManager* downloads = StartFramework();
  Downloader* queue = downloads->CreateDownloader("Bench", std::make_unique<Downloader>());
  Completion completion;
  queue->OnAllDownloadTaskCompleted() +=
      alder::Action<const DownloadTasksCompletedEventArgs&>(&completion, &Completion::OnCompleted);
  long frames = 0;
  for (auto _ : state) {
    const int runs = completion.runs;
    for (int i = 0; i < kFiles; ++i)
      queue->AddDownload(server.url + "/" + Server::Name(i),
                         (server.out / Server::Name(i)).string(), 0, false);
    queue->LaunchDownload();
    while (completion.runs == runs) {
      alder::Engine::Instance().Step(1.0f / 60);
      ++frames;
    }
  }
  if (completion.successes != static_cast<std::size_t>(kFiles) * state.iterations())
    state.SkipWithError("a file failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles *
                          static_cast<std::int64_t>(kFileSize));
  state.counters["frames_per_run"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  StopFramework();
}
BENCHMARK(BM_QueueThroughput)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_CurlProcess(benchmark::State& state) {
  Server& server = TheServer();
  const std::string command = "curl --silent --fail -K " + (server.root / "curl.cfg").string();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles *
                          static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_CurlProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Frames of an engine with the download module and `queues` idle queues, or, with `inFlight`,
// the first of them with a throttled file in flight.
void FrameCost(benchmark::State& state, int queues, bool inFlight) {
  Server& server = TheServer();
  DownloadManager* downloads = StartFramework();
  for (int i = 0; i < queues; ++i) {
    Downloader* queue =
        downloads->CreateDownloader("Queue" + std::to_string(i), std::make_unique<Downloader>());
    if (inFlight && i == 0) {
      queue->AddDownload(server.url + "/slow/" + Server::Name(0),
                         (server.out / "slow.bin").string(), 0, false);
      queue->LaunchDownload();
    }
  }
  for (int i = 0; i < 120; ++i) alder::Engine::Instance().Step(1.0f / 60);
  const long before = alder::test::g_allocationCount.load();
  for (auto _ : state) alder::Engine::Instance().Step(1.0f / 60);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(alder::test::g_allocationCount.load() - before),
                         benchmark::Counter::kAvgIterations);
  StopFramework();
}
void BM_FrameWithoutQueues(benchmark::State& state) { FrameCost(state, 0, false); }
void BM_FrameWithIdleQueues(benchmark::State& state) { FrameCost(state, 2, false); }
void BM_FrameWithFileInFlight(benchmark::State& state) { FrameCost(state, 2, true); }
BENCHMARK(BM_FrameWithoutQueues);
BENCHMARK(BM_FrameWithIdleQueues);
BENCHMARK(BM_FrameWithFileInFlight);

}  // namespace
