#pragma once
// The result of work handed to a WorkerPool. A frame routine can `co_yield` a Task: it has
// keepWaiting(), so the routine resumes on the first frame after the work is done.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace alder {

namespace detail {

class TaskStateBase {
 public:
  bool IsCompleted() const noexcept { return _done.load(std::memory_order_acquire); }
  bool IsFaulted() const noexcept { return IsCompleted() && _error; }
  void Wait() const {
    if (IsCompleted()) return;
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return IsCompleted(); });
  }
  void Fail(std::exception_ptr error) {
    Finish([&] { _error = std::move(error); });
  }
  void RethrowIfFaulted() const {
    if (_error) std::rethrow_exception(_error);
  }

 protected:
  template <class Store>
  void Finish(Store&& store) {
    {
      std::lock_guard lock(_mutex);
      if (_done.load(std::memory_order_relaxed)) return;
      store();
      _done.store(true, std::memory_order_release);
    }
    _changed.notify_all();
  }

 private:
  mutable std::mutex _mutex;
  mutable std::condition_variable _changed;
  std::atomic<bool> _done{false};
  std::exception_ptr _error;  // written once, before _done
};

template <class R>
class TaskState : public TaskStateBase {
 public:
  void Complete(R value) {
    Finish([&] { _value.emplace(std::move(value)); });
  }
  const R& Value() const { return *_value; }

 private:
  std::optional<R> _value;
};

template <>
class TaskState<void> : public TaskStateBase {
 public:
  void Complete() {
    Finish([] {});
  }
};

}  // namespace detail

template <class R>
class Task;

template <class R>
class TaskBase {
 public:
  explicit TaskBase(std::shared_ptr<detail::TaskState<R>> state) : _state(std::move(state)) {}

  // Finished, successfully or not.
  bool IsCompleted() const noexcept { return _state->IsCompleted(); }
  // Finished by an exception; Result() rethrows it.
  bool IsFaulted() const noexcept { return _state->IsFaulted(); }
  void Wait() const { _state->Wait(); }
  bool keepWaiting() const noexcept { return !IsCompleted(); }

  // A task finished already, by `error`: for work that fails before it reaches a pool, so the
  // caller still gets its failure from Result() like any other.
  static Task<R> FromException(std::exception_ptr error);

 protected:
  std::shared_ptr<detail::TaskState<R>> _state;
};

template <class R>
class Task : public TaskBase<R> {
 public:
  using TaskBase<R>::TaskBase;
  // Waits for the work, then returns its value or rethrows its exception. The reference lives
  // as long as any copy of this Task.
  const R& Result() const {
    this->_state->Wait();
    this->_state->RethrowIfFaulted();
    return this->_state->Value();
  }
};

template <>
class Task<void> : public TaskBase<void> {
 public:
  using TaskBase<void>::TaskBase;
  void Result() const {
    _state->Wait();
    _state->RethrowIfFaulted();
  }
};

template <class R>
Task<R> TaskBase<R>::FromException(std::exception_ptr error) {
  auto state = std::make_shared<detail::TaskState<R>>();
  state->Fail(std::move(error));
  return Task<R>(std::move(state));
}

}  // namespace alder
