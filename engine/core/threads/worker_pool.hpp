#pragma once
// Background threads for work that must not stall a frame: decoding, path finding, saves.
//
//   alder::Task<Level> loading = alder::WorkerPool::Shared().Run([path] { return LoadLevel(path);
//   }); co_yield loading;                 // in a frame routine const Level& level =
//   loading.Result();
//
// Work runs in the order it was queued, on any of the pool's threads.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/threads/task.hpp"

namespace alder {

namespace detail {
// Queued work with the task it completes. Move-only, so work may own move-only state.
class PoolJob {
 public:
  template <class F, class R>
  PoolJob(F work, std::shared_ptr<TaskState<R>> state)
      : _impl(std::make_unique<Impl<F, R>>(std::move(work), std::move(state))) {}
  void Run() { _impl->Run(); }
  // The pool shut down before the work started.
  void Abandon(std::exception_ptr reason) { _impl->Abandon(std::move(reason)); }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void Run() = 0;
    virtual void Abandon(std::exception_ptr reason) = 0;
  };
  template <class F, class R>
  struct Impl final : Base {
    Impl(F w, std::shared_ptr<TaskState<R>> s) : work(std::move(w)), state(std::move(s)) {}
    void Run() override {
      try {
        if constexpr (std::is_void_v<R>) {
          work();
          state->Complete();
        } else {
          state->Complete(work());
        }
      } catch (...) {
        state->Fail(std::current_exception());
      }
    }
    void Abandon(std::exception_ptr reason) override { state->Fail(std::move(reason)); }
    F work;
    std::shared_ptr<TaskState<R>> state;
  };
  std::unique_ptr<Base> _impl;
};
}  // namespace detail

class WorkerPool {
 public:
  // At least one thread.
  explicit WorkerPool(std::size_t threadCount);
  // Lets running work finish, fails the work still queued (its Result() throws
  // std::runtime_error "WorkerPool: shut down before the task ran") and joins the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The process-wide pool: one thread per hardware thread, at least two. Joined at exit. Work
  // still running then must not wait for the main thread (MainThreadContext::Send), which is
  // busy shutting down.
  static WorkerPool& Shared();

  std::size_t size() const noexcept { return _threads.size(); }

  template <class F>
  auto Run(F work) -> Task<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    auto state = std::make_shared<detail::TaskState<R>>();
    Enqueue(detail::PoolJob(std::move(work), state));
    return Task<R>(std::move(state));
  }

 private:
  void Enqueue(detail::PoolJob job);
  void Work();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<detail::PoolJob> _queue;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace alder
