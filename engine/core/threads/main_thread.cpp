#include "engine/core/threads/main_thread.hpp"

#include <atomic>

namespace alder {

namespace {
std::atomic<std::thread::id> g_mainThread{};

std::thread::id ClaimIfUnset() noexcept {
  std::thread::id current = g_mainThread.load(std::memory_order_acquire);
  if (current != std::thread::id{}) return current;
  const std::thread::id self = std::this_thread::get_id();
  // Another thread may claim at the same moment; whichever wins is main for everybody.
  if (g_mainThread.compare_exchange_strong(current, self, std::memory_order_acq_rel)) return self;
  return current;
}
}  // namespace

void MainThread::Mark() noexcept {
  g_mainThread.store(std::this_thread::get_id(), std::memory_order_release);
}

bool MainThread::IsCurrent() noexcept { return ClaimIfUnset() == std::this_thread::get_id(); }

std::thread::id MainThread::Id() noexcept { return ClaimIfUnset(); }

}  // namespace alder
