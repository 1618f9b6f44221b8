/*
 * Threads share one mutex-guarded queue: Enqueue appends a job and wakes a thread, and Work takes
 * the front job and runs it outside the lock. Once _stopping is set no further job starts, and one
 * that had not started is failed instead.
 */
#include "engine/core/threads/worker_pool.hpp"

#include <algorithm>
#include <stdexcept>

namespace alder {

WorkerPool::WorkerPool(std::size_t threadCount) {
  threadCount = std::max<std::size_t>(threadCount, 1);
  _threads.reserve(threadCount);
  for (std::size_t i = 0; i < threadCount; ++i) _threads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  std::deque<detail::PoolJob> abandoned;
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    // Emptied under the lock, so the jobs can be failed after the join without holding the mutex.
    abandoned.swap(_queue);
  }
  _wake.notify_all();
  for (auto& thread : _threads) thread.join();
  for (auto& job : abandoned)
    job.Abandon(
        std::make_exception_ptr(std::runtime_error("WorkerPool: shut down before the task ran")));
}

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool(std::max(2u, std::thread::hardware_concurrency()));
  return pool;
}

void WorkerPool::Enqueue(detail::PoolJob job) {
  {
    std::lock_guard lock(_mutex);
    if (!_stopping) {
      _queue.push_back(std::move(job));
      _wake.notify_one();
      return;
    }
  }
  job.Abandon(
      std::make_exception_ptr(std::runtime_error("WorkerPool: shut down before the task ran")));
}

void WorkerPool::Work() {
  for (;;) {
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
    if (_stopping) return;
    detail::PoolJob job = std::move(_queue.front());
    _queue.pop_front();
    // Released before Run, so other threads can take jobs meanwhile and the job itself may queue
    // more.
    lock.unlock();
    job.Run();
  }
}

}  // namespace alder
