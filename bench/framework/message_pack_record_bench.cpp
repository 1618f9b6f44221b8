// Util::MessagePack serializing one record of about 1 MiB (a list of HTTP cache entries) next
// to msgpack-cxx packing the same record into its own sbuffer, and the ratio of the two timed
// side by side in the same loop. Both produce the same bytes in an array the caller owns.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <msgpack.hpp>

#include "bench/framework/message_pack_bench_record.hpp"
#include "framework/Runtime/Utility/UtilMessagePack.hpp"

namespace {

using benchpack::CacheEntry;
using Clock = std::chrono::steady_clock;
using CorvidFramework::Util::MessagePack;

constexpr std::size_t kRecordBytes = std::size_t{1} << 20;

// Entries until the packed record reaches 1 MiB.
std::vector<CacheEntry> MakeRecord() {
  std::vector<CacheEntry> entries;
  std::size_t bytes = 0;
  for (int i = 0; bytes < kRecordBytes; ++i) {
    entries.push_back({"https://cdn.example.com/images/avatar_" + std::to_string(i) + ".png",
                       "\"5e1f-" + std::to_string(i * 7919) + "\"",
                       638400000000000000LL + i * 10'000'000LL,
                       12000 + i * 13,
                       {"max-age=3600", "must-revalidate"},
                       i % 3 != 0});
    msgpack::sbuffer one;
    msgpack::pack(one, entries.back());
    bytes += one.size();
  }
  return entries;
}

const std::vector<CacheEntry>& Record() {
  static const std::vector<CacheEntry> record = MakeRecord();
  return record;
}

std::size_t PackedSize() { return MessagePack::Serialize(Record()).size(); }

void BM_MessagePack_SerializeRecord(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MessagePack::Serialize(Record()).data());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PackedSize()));
}
BENCHMARK(BM_MessagePack_SerializeRecord)->Unit(benchmark::kMicrosecond);

void BM_MessagePack_SerializeUnsafeRecord(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MessagePack::SerializeUnsafe(Record()).Count());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PackedSize()));
}
BENCHMARK(BM_MessagePack_SerializeUnsafeRecord)->Unit(benchmark::kMicrosecond);

void BM_Msgpack_PackRecord(benchmark::State& state) {
  for (auto _ : state) {
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, Record());
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PackedSize()));
}
BENCHMARK(BM_Msgpack_PackRecord)->Unit(benchmark::kMicrosecond);

// ratio: Serialize's time over msgpack-cxx's for the same record, each pass timing both.
void BM_SerializeRecordOverMsgpack(benchmark::State& state) {
  Clock::duration ours{};
  Clock::duration theirs{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    {
      const std::vector<std::uint8_t> bytes = MessagePack::Serialize(Record());
      benchmark::DoNotOptimize(bytes.data());
    }
    const Clock::time_point middle = Clock::now();
    {
      msgpack::sbuffer buffer;
      msgpack::pack(buffer, Record());
      benchmark::DoNotOptimize(buffer.data());
    }
    const Clock::time_point end = Clock::now();
    ours += middle - start;
    theirs += end - middle;
  }
  state.counters["ratio"] =
      std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}
BENCHMARK(BM_SerializeRecordOverMsgpack)->Unit(benchmark::kMicrosecond);

}  // namespace
