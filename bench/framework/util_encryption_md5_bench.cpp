// MD5 of a 100 MiB file: GenerateMD5 alone, and reading the file then GenerateMD5, against a
// whole md5sum process on the same (cached) file. All wall-clock times, since md5sum's work
// happens in the child process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/framework/sample_file.hpp"
#include "framework/Runtime/Utility/UtilEncryption.hpp"

extern char** environ;

namespace {

using CorvidFramework::Util::Encryption;

constexpr std::size_t kSize = 100u << 20;

const std::string& SampleFile() { return alder::bench::SampleFile("corvid-md5-bench", kSize); }

// Into a buffer the caller keeps, as a loader reading file after file would.
void ReadInto(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.resize(std::filesystem::file_size(path));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void BM_GenerateMD5InMemory(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  ReadInto(SampleFile(), bytes);
  for (auto _ : state) {
    std::string digest = Encryption::GenerateMD5(bytes);
    benchmark::DoNotOptimize(digest.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_GenerateMD5InMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFileAndGenerateMD5(benchmark::State& state) {
  const std::string& file = SampleFile();
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    ReadInto(file, bytes);
    std::string digest = Encryption::GenerateMD5(bytes);
    benchmark::DoNotOptimize(digest.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_ReadFileAndGenerateMD5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh 100 MiB array per file: the page faults of zero-filling it cost about a quarter of
// the digest again, which is the caller's choice of buffer rather than the digest's.
void BM_ReadFileIntoNewArrayAndGenerateMD5(benchmark::State& state) {
  const std::string& file = SampleFile();
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes;
    ReadInto(file, bytes);
    std::string digest = Encryption::GenerateMD5(bytes);
    benchmark::DoNotOptimize(digest.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_ReadFileIntoNewArrayAndGenerateMD5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5sumProcess(benchmark::State& state) {
  const std::string& file = SampleFile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("md5sum"), const_cast<char*>(file.c_str()), nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawnp(&child, "md5sum", &actions, nullptr, argv, environ) != 0)
      throw std::runtime_error("md5sum");
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("md5sum failed");
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Md5sumProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
