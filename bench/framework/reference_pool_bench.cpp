// One hand-out and one hand-back of a record whose free queue is never empty: the cost every
// pooled record (FSMs, procedure and download events, task records) pays per use.
#include <benchmark/benchmark.h>

#include "framework/Runtime/ReferencePool/ReferencePool.hpp"

namespace {

using CorvidFramework::Core::IReference;
using CorvidFramework::Core::ReferencePool;

struct BenchRecord : IReference {
  int payload = 0;
  void Clear() override { payload = 0; }
};

void BM_AcquireRelease(benchmark::State& state) {
  ReferencePool::Add<BenchRecord>(1);
  for (auto _ : state) {
    BenchRecord* record = ReferencePool::Acquire<BenchRecord>();
    record->payload = 1;
    benchmark::DoNotOptimize(record);
    ReferencePool::Release(record);
  }
}
BENCHMARK(BM_AcquireRelease);

void BM_AcquireReleaseStrict(benchmark::State& state) {
  ReferencePool::set_EnableStrictCheck(true);
  ReferencePool::Add<BenchRecord>(16);
  for (auto _ : state) {
    BenchRecord* record = ReferencePool::Acquire<BenchRecord>();
    benchmark::DoNotOptimize(record);
    ReferencePool::Release(record);
  }
  ReferencePool::set_EnableStrictCheck(false);
}
BENCHMARK(BM_AcquireReleaseStrict);

void BM_AcquireReleaseContended(benchmark::State& state) {
  for (auto _ : state) {
    BenchRecord* record = ReferencePool::Acquire<BenchRecord>();
    benchmark::DoNotOptimize(record);
    ReferencePool::Release(record);
  }
}
BENCHMARK(BM_AcquireReleaseContended)->Threads(8);

}  // namespace
