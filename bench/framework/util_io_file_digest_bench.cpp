// A 100 MiB file read whole with Util::IO::ReadFile, then digested (MD5) or encrypted
// (AES-128-CBC, PKCS #7, a 16-byte IV), and digested while it is read in chunks
// (FileTools::CreateMd5ForFile, the framework's MD5 of a file), against md5sum and `openssl enc`
// run as processes on the same (cached) file in the same iteration. The iteration time is the
// framework's; "ratio" is framework / tool over the run. "largest_MiB" is the largest single
// allocation the framework made; "peak_MiB" the resident memory one read and digest (or encryption)
// added, measured in a child process. BM_FreshBufferOfTheFileSize is the part neither tool pays: a
// new array of the file's size, which the framework's read returns, faulted in page by page.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/framework/sample_file.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Utility/UtilEncryption.hpp"
#include "framework/Runtime/Utility/UtilIO.hpp"
#include "tests/support/allocation_counter.hpp"

extern char** environ;

namespace {

using CorvidFramework::Util::Encryption;
using CorvidFramework::Util::IO;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSize = 100u << 20;
constexpr double kMiB = 1024.0 * 1024.0;
// The bytes of the key text below.
const char* const kKeyHex = "30313233343536373839616263646566";
const char* const kIvHex = "f0e0d0c0b0a090807060504030201000";

const std::string& SampleFile() { return alder::bench::SampleFile("corvid-io-bench", kSize); }

// Seconds the tool took, output to /dev/null.
double RunTool(std::vector<std::string> arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error(arguments[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(arguments[0]);
  return seconds;
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The resident memory `work` adds, in a child of its own so earlier runs do not hide it.
double PeakMiBOf(const std::function<void()>& work) {
  const long before = ResidentKiB();
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  return static_cast<double>(usage.ru_maxrss - before) / 1024.0;
}

void Compare(benchmark::State& state, const std::function<void(const std::string&)>& work,
             const std::vector<std::string>& tool) {
  const std::string& file = SampleFile();
  double framework = 0;
  double plain = 0;
  alder::test::g_largestAllocation = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    work(file);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    framework += seconds;
    plain += RunTool(tool);
  }
  state.counters["ratio"] = framework / plain;
  state.counters["tool_ms"] = plain * 1000 / static_cast<double>(state.iterations());
  state.counters["largest_MiB"] =
      static_cast<double>(alder::test::g_largestAllocation.load()) / kMiB;
  state.counters["peak_MiB"] = PeakMiBOf([&] { work(file); });
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_ReadFileMD5VsMd5sum(benchmark::State& state) {
  Compare(state,
          [](const std::string& file) {
            std::string digest = Encryption::GenerateMD5(IO::ReadFile(file));
            benchmark::DoNotOptimize(digest.data());
          },
          {"md5sum", SampleFile()});
}
BENCHMARK(BM_ReadFileMD5VsMd5sum)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FileMD5VsMd5sum(benchmark::State& state) {
  Compare(state,
          [](const std::string& file) {
            std::string digest = CorvidFramework::Core::FileTools::CreateMd5ForFile(file);
            benchmark::DoNotOptimize(digest.data());
          },
          {"md5sum", SampleFile()});
}
BENCHMARK(BM_FileMD5VsMd5sum)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ReadFileAESVsOpensslEnc(benchmark::State& state) {
  Compare(state,
          [key = Encryption::Generate16BytesAESKey("0123456789abcdef")](const std::string& file) {
            Encryption::Bytes sealed = Encryption::AESEncryptByteToByte(IO::ReadFile(file), key);
            benchmark::DoNotOptimize(sealed.data());
          },
          {"openssl", "enc", "-aes-128-cbc", "-K", kKeyHex, "-iv", kIvHex, "-in", SampleFile(),
           "-out", "/dev/null"});
}
BENCHMARK(BM_ReadFileAESVsOpensslEnc)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FreshBufferOfTheFileSize(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes(kSize);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_FreshBufferOfTheFileSize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
