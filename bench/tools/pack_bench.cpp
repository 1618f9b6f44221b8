// The bundle builder as the build runs it: the whole alder-pack process over the test content
// set (v1, v2 against v1, one server tree) and over 16 MiB sets of incompressible, stored and
// compressible data, reported per MiB.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_files.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kMiB = 16;

// Runs one alder-pack process to its end and returns its exit code, or -1 when a signal ended it,
// so any result other than 0 counts as a failure to the benches. `args` is taken by value because
// the program path goes in front of it.
int RunPack(std::vector<std::string> args) {
  args.insert(args.begin(), ALDER_PACK_EXE);
  // The pointers lead into the strings of `args`, so `args` must not change from here until the
  // exec; the closing null is what execv takes as the end of the list.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The per-bundle progress lines are not what is measured.
    freopen("/dev/null", "w", stdout);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips static destructors; a plain exit would run
    // ~ScratchRoot in the child and delete the folder the parent is still using.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One scratch folder per run, removed when the benchmark program ends.
struct ScratchRoot {
  // The process id in the name keeps two bench programs running at once out of each other's files.
  fs::path path = fs::temp_directory_path() / ("pack-bench-" + std::to_string(getpid()));
  ~ScratchRoot() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code error;
    fs::remove_all(path, error);
  }
};
ScratchRoot g_scratchRoot;

// Hands back an empty folder: whatever an earlier call left under the same name is deleted first.
fs::path Scratch(const std::string& name) {
  const fs::path path = g_scratchRoot.path / name;
  fs::remove_all(path);
  fs::create_directories(path);
  return path;
}

void BM_PackTestContentSet(benchmark::State& state) {
  const fs::path set = fs::path(ALDER_SOURCE_DIR) / "tests/data/pack";
  for (auto _ : state) {
    // Clearing the last iteration's output is kept off the clock; only the two builds are timed.
    state.PauseTiming();
    const fs::path out = Scratch("set");
    state.ResumeTiming();
    const int first = RunPack({"build", "--rules", (set / "v1/rules.json").string(), "--out",
                               (out / "v1").string(), "--server", (out / "server").string()});
    // Needs the first build's output: `--previous` names the map written under v1, and both builds
    // share one server tree.
    const int second = RunPack({"build", "--rules", (set / "v2/rules.json").string(), "--out",
                                (out / "v2").string(), "--server", (out / "server").string(),
                                "--previous", (out / "v1/Resources/AssetBundleMap.json").string()});
    if (first != 0 || second != 0) state.SkipWithError("alder-pack failed on the test content set");
  }
}
// Real time, because the work happens in child processes and this process's own CPU time would
// miss it.
BENCHMARK(BM_PackTestContentSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// kind 0: random bytes, deflated; 1: the same stored; 2: words, deflated.
void BM_PackPerMiB(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const fs::path content = Scratch("content-" + std::to_string(kind));
  // The fixed seed gives every call the same bytes, so kinds 0 and 1 pack identical data and
  // differ only in the deflate flag.
  std::mt19937 random(7);
  static const char* const kWords[] = {"alpha ", "bravo ", "charlie ",
                                       "delta ", "echo ",  "foxtrot "};
  for (int i = 0; i < kMiB; ++i) {
    std::string bytes;
    bytes.reserve(1 << 20);
    while (bytes.size() < (1u << 20)) {
      if (kind == 2)
        bytes += kWords[random() % 6];
      else
        bytes.push_back(static_cast<char>(random()));
    }
    // Words can run past 1 MiB by a few characters; trimming makes each file exactly 1 MiB and the
    // set exactly kMiB of them.
    bytes.resize(1 << 20);
    alder::test::WriteFile(content / "data" / ("d" + std::to_string(i) + ".bytes"), bytes);
  }
  alder::test::WriteFile(
      content / "rules.json",
      std::string(R"({"gameVersion": {"Version": "1.0.0"}, "bundles": [{"name": "data.bundle", )") +
          R"("assets": ["data/*"], "deflate": )" + (kind == 1 ? "false" : "true") + "}]}");
  for (auto _ : state) {
    if (RunPack({"build", "--rules", (content / "rules.json").string(), "--out",
                 (content / "out").string()}) != 0)
      state.SkipWithError("alder-pack failed");
  }
  // Elapsed time per MiB packed.
  state.counters["per_MiB"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kMiB,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(kind == 0 ? "random, deflated" : kind == 1 ? "random, stored" : "text, deflated");
  fs::remove_all(content);
}
BENCHMARK(BM_PackPerMiB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
