// The HTTP cache's hit path: a stored 64 KiB body delivered for the last of N entries (the
// look-up is a scan of the index by URL), against reading the same file with std::ifstream, in
// the same iteration; "ratio" is cache / ifstream over the run (goal: within 1.5 at 1,000
// entries; 10,000 shows whether a URL map is needed). And a save of an index of 10,000 entries
// (temporary file, fsync, rename) against writing the same bytes with std::ofstream.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/base/test_reset.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheStorage.hpp"
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheStorageInternal.hpp"
#include "framework/Runtime/Utility/UtilMessagePack.hpp"

namespace {

namespace fs = std::filesystem;
using namespace CorvidFramework::Core;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBody = 64 * 1024;

struct Cache {
  fs::path folder =
      fs::temp_directory_path() / ("corvid-cache-bench-" + std::to_string(::getpid()));
  explicit Cache(int entries) {
    alder::ResetStaticStateForTests();
    fs::remove_all(folder);
    // The cache folder exists: a first start's "path not found" warning is not what is measured.
    fs::create_directories(folder / "CacheStorage");
    alder::Application::SetPersistentDataPath(folder.string());
    alder::Application::set_internetReachability(alder::NetworkReachability::NotReachable);
    CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
    CachePackage* package = CacheStorageInternal::GetPackage();
    for (int i = 0; i < entries; ++i) {
      auto info = std::make_shared<CacheInfo>(package, Url(i));
      info->eTag = std::make_shared<std::string>("\"" + std::to_string(i) + "\"");
      info->lastModified = std::make_shared<StringToValueHttpTime>(CacheInfo::Now());
      info->responseTime = CacheInfo::Now();
      const bool last = i == entries - 1;
      info->contentLength = last ? kBody : 1;
      package->AddCacheData(info, std::vector<std::uint8_t>(last ? kBody : 1, 'b'));
    }
  }
  ~Cache() {
    alder::ResetStaticStateForTests();
    fs::remove_all(folder);
  }
  static std::string Url(int i) {
    return "https://cdn.example.com/images/item-" + std::to_string(i) + ".png";
  }
};

void BM_CacheHitVsIfstream(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  Cache cache(entries);
  const std::string url = Cache::Url(entries - 1);
  const std::string file = CachePackage::GetCachePath() + "/" + std::to_string(entries);
  std::size_t delivered = 0;
  const CacheResultCallback onResult(
      [&](const CacheResult& result) { delivered += result.Data ? result.Data->size() : 0; });
  double cached = 0;
  double plain = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    auto operation = CacheStorage::Request(url, onResult);
    benchmark::DoNotOptimize(operation);
    cached += std::chrono::duration<double>(Clock::now() - start).count();

    start = Clock::now();
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes(kBody);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
    plain += std::chrono::duration<double>(Clock::now() - start).count();
  }
  if (delivered != state.iterations() * kBody) state.SkipWithError("a hit delivered no body");
  state.counters["ratio"] = cached / plain;
  state.counters["hit_us"] = cached * 1e6 / static_cast<double>(state.iterations());
  state.counters["ifstream_us"] = plain * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CacheHitVsIfstream)->Arg(1000)->Arg(10000);

void BM_IndexSaveVsOfstream(benchmark::State& state) {
  Cache cache(10000);
  const std::string target = (cache.folder / "plain-copy").string();
  double saving = 0;
  double plain = 0;
  std::size_t size = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    CacheStorageInternal::SavePackage();
    saving += std::chrono::duration<double>(Clock::now() - start).count();

    start = Clock::now();
    const auto segment =
        CorvidFramework::Util::MessagePack::SerializeUnsafe(std::shared_ptr<CachePackage>(
            std::shared_ptr<CachePackage>(), CacheStorageInternal::GetPackage()));
    std::ofstream(target, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(segment.Value().data()),
               static_cast<std::streamsize>(segment.Value().size()));
    plain += std::chrono::duration<double>(Clock::now() - start).count();
    size = segment.Value().size();
  }
  state.counters["ratio"] = saving / plain;
  state.counters["save_ms"] = saving * 1e3 / static_cast<double>(state.iterations());
  state.counters["index_KiB"] = static_cast<double>(size) / 1024.0;
}
BENCHMARK(BM_IndexSaveVsOfstream)->Unit(benchmark::kMillisecond);

}  // namespace
