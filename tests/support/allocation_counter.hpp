#pragma once
// Counts heap allocations, to hold "allocates nothing" promises to account.
//
// Replaces the global allocator of the test program that includes it: include it from exactly
// one source of a test executable (never from tests/support sources, which every test links).
// The replacement pairs malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <atomic>
#include <cstdlib>
#include <new>

namespace alder::test {

inline std::atomic<long> g_allocationCount{0};
// The largest single allocation so far; tests reset it to 0 before the code they watch.
inline std::atomic<std::size_t> g_largestAllocation{0};
// Bytes asked for so far (never decreased by frees): what a piece of work costs in all.
inline std::atomic<std::size_t> g_allocatedBytes{0};

// Allocations made while `body` runs (on any thread).
template <class F>
long AllocationsDuring(F&& body) {
  const long before = g_allocationCount.load();
  body();
  return g_allocationCount.load() - before;
}

}  // namespace alder::test

// Every form that frees with the plain delete is replaced, so allocation and release stay paired.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  alder::test::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
  alder::test::g_allocatedBytes.fetch_add(size, std::memory_order_relaxed);
  std::size_t seen = alder::test::g_largestAllocation.load(std::memory_order_relaxed);
  while (size > seen && !alder::test::g_largestAllocation.compare_exchange_weak(
                            seen, size, std::memory_order_relaxed)) {
  }
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
  if (void* p = operator new(size, std::nothrow)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
