// Util::MessagePack on a list of 1,000 records, next to msgpack-cxx packing and unpacking the
// same records itself (MSGPACK_DEFINE, sbuffer, unpack and convert). Both write the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <msgpack.hpp>

#include "bench/framework/message_pack_bench_record.hpp"
#include "framework/Runtime/Utility/UtilMessagePack.hpp"

namespace {

using benchpack::CacheEntry;
using CorvidFramework::Util::MessagePack;

// Builds the same list on each call, with text that varies by i: entry 0 gets ETag "5e1f-0" and
// Valid false, entry 1 gets "5e1f-7919" and Valid true.
std::vector<CacheEntry> MakeEntries() {
  std::vector<CacheEntry> entries;
  for (int i = 0; i < 1000; ++i) {
    // Values follow CacheEntry's declaration order. The LL suffix on the LastAccess step matters:
    // 999 * 10,000,000 is 9,990,000,000, past a 32-bit int.
    entries.push_back({"https://cdn.example.com/images/avatar_" + std::to_string(i) + ".png",
                       "\"5e1f-" + std::to_string(i * 7919) + "\"",
                       638400000000000000LL + i * 10'000'000LL,
                       12000 + i * 13,
                       {"max-age=3600", "must-revalidate"},
                       i % 3 != 0});
  }
  return entries;
}

// Built once at static initialization and only read afterwards, so making the strings is never
// timed.
const std::vector<CacheEntry> kEntries = MakeEntries();

void BM_MessagePack_Serialize(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MessagePack::Serialize(kEntries));
}

void BM_MessagePack_SerializeUnsafe(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MessagePack::SerializeUnsafe(kEntries).Count());
}

void BM_Msgpack_Pack(benchmark::State& state) {
  for (auto _ : state) {
    // A new buffer each pass, so growing it from empty and freeing it are timed too.
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, kEntries);
    benchmark::DoNotOptimize(buffer.data());
  }
}

void BM_MessagePack_Deserialize(benchmark::State& state) {
  // Packed once ahead of the loop, which leaves only decoding in the timing.
  const std::vector<std::uint8_t> bytes = MessagePack::Serialize(kEntries);
  for (auto _ : state)
    benchmark::DoNotOptimize(MessagePack::Deserialize<std::vector<CacheEntry>>(bytes));
}

void BM_Msgpack_UnpackAndConvert(benchmark::State& state) {
  msgpack::sbuffer buffer;
  msgpack::pack(buffer, kEntries);
  for (auto _ : state) {
    // The handle owns the memory the unpacked object points into, so it has to live until as() has
    // copied the entries out.
    const msgpack::object_handle handle = msgpack::unpack(buffer.data(), buffer.size());
    benchmark::DoNotOptimize(handle.get().as<std::vector<CacheEntry>>());
  }
}

BENCHMARK(BM_MessagePack_Serialize);
BENCHMARK(BM_MessagePack_SerializeUnsafe);
BENCHMARK(BM_Msgpack_Pack);
BENCHMARK(BM_MessagePack_Deserialize);
BENCHMARK(BM_Msgpack_UnpackAndConvert);

}  // namespace
