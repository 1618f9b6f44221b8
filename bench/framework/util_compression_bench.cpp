// The compressed block against zlib's own one-shot calls on the same 10 MiB: what the length
// field, the GZip wrapper (CRC-32 rather than Adler-32) and the block's checks cost on top of
// plain deflate and inflate at the same level.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Runtime/Utility/UtilCompression.hpp"

namespace {

using CorvidFramework::Util::Compression;
using Bytes = std::vector<std::uint8_t>;

// 10 * 1,048,576 = 10,485,760 bytes.
constexpr std::size_t kSize = 10u << 20;

// Save-game-like JSON records: repetitive keys, varying numbers and names, about 4:1 at level 6.
const Bytes& SampleData() {
  // Built once, on the first call, and shared by the benchmarks. Each of them calls this before
  // its timing loop, so generating the data is not measured.
  static const Bytes data = [] {
    static constexpr std::string_view kNames[] = {"dragon", "lantern", "checkpoint",
                                                  "flower", "spike",   "cage"};
    Bytes bytes;
    // The loop can pass kSize by at most one record, which is about 50 bytes at its longest, so
    // the spare 128 avoids a reallocation.
    bytes.reserve(kSize + 128);
    std::uint32_t state = 2463534242u;
    // Xorshift over the captured state, which must never be zero or every later number would be
    // zero too.
    const auto next = [&] {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return state;
    };
    while (bytes.size() < kSize) {
      const std::string record = "{\"id\":" + std::to_string(next() % 100000) + ",\"name\":\"" +
                                 std::string(kNames[next() % std::size(kNames)]) +
                                 "\",\"x\":" + std::to_string(next() % 4096) +
                                 ",\"y\":" + std::to_string(next() % 2048) + "},\n";
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    // Cuts the last record short so the size is exactly kSize, which the decompression benchmarks
    // use for their byte counts.
    bytes.resize(kSize);
    return bytes;
  }();
  return data;
}

void BM_CompressBytes(benchmark::State& state) {
  const Bytes& data = SampleData();
  std::size_t blockSize = 0;
  for (auto _ : state) {
    Bytes block = Compression::CompressBytes(data);
    blockSize = block.size();
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  // Here the ratio is original size over block size, so higher is better; it compares no times.
  state.counters["ratio"] = static_cast<double>(data.size()) / static_cast<double>(blockSize);
}
BENCHMARK(BM_CompressBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibCompress2(benchmark::State& state) {
  const Bytes& data = SampleData();
  for (auto _ : state) {
    // compressBound gives the worst-case size, so the output always fits. Allocating and
    // zero-filling this buffer is part of the measured time.
    Bytes out(compressBound(data.size()));
    // Holds the capacity going in and the compressed length coming out, so it is set afresh for
    // each call.
    uLongf outSize = out.size();
    if (compress2(out.data(), &outSize, data.data(), data.size(), 6) != Z_OK)
      throw std::runtime_error("compress2");
    out.resize(outSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ZlibCompress2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecompressBytes(benchmark::State& state) {
  // Compressed once ahead of the loop, so only decompression is timed.
  const Bytes block = Compression::CompressBytes(SampleData());
  for (auto _ : state) {
    Bytes data = Compression::DecompressBytes(block);
    benchmark::DoNotOptimize(data.data());
  }
  // Counts the unpacked bytes, as the compression benchmarks do, so the throughputs can be
  // compared directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_DecompressBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibUncompress(benchmark::State& state) {
  const Bytes& data = SampleData();
  Bytes packed(compressBound(data.size()));
  uLongf packedSize = packed.size();
  if (compress2(packed.data(), &packedSize, data.data(), data.size(), 6) != Z_OK)
    throw std::runtime_error("compress2");
  for (auto _ : state) {
    // A zlib stream does not record its unpacked size, so the caller supplies a buffer of the
    // known length.
    Bytes out(data.size());
    uLongf outSize = out.size();
    // packed keeps its worst-case length, so packedSize, not packed.size(), marks where the stream
    // ends.
    if (uncompress(out.data(), &outSize, packed.data(), packedSize) != Z_OK)
      throw std::runtime_error("uncompress");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
