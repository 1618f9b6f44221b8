#pragma once
// Internal to CoroutineHelper: its pooled task records and the guard every task action runs in.
#include <cstdint>

#include "engine/core/base/delegate.hpp"
#include "engine/core/routine/routine.hpp"
#include "framework/Runtime/ReferencePool/IReference.hpp"
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"
#include "framework/Runtime/Utility/Coroutine/CoroutineHelper.hpp"

namespace CorvidFramework {

namespace detail {

// The id a cleared record carries. A record still listed with it was cancelled during the
// refresh that is walking the list and waits there to be swept out.
inline constexpr std::int64_t kNoTaskId = -1;

// Calls the action (when set) on a copy, so that an action which cancels its own task (and so
// clears the record) is not destroyed while it runs. An exception is logged, never passed on.
void InvokeGuarded(const alder::Action<>& action) noexcept;
// True when there is no condition, when it holds, or when it threw (logged as above).
bool ConditionHoldsGuarded(const alder::Func<bool>& condition) noexcept;

// Hands a record back to the pool when it goes out of scope, also when a routine holding it is
// stopped and its frame destroyed.
class ReleaseOnExit {
 public:
  explicit ReleaseOnExit(Core::IReference* record) noexcept : _record(record) {}
  ~ReleaseOnExit() {
    if (_record) Core::ReferencePool::Release(_record);
  }
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

 private:
  Core::IReference* _record;
};

}  // namespace detail

struct CoroutineHelper::DelayTask final : Core::IReference {
  std::int64_t TaskId = detail::kNoTaskId;
  float Delay = 0;
  float CurrentTime = 0;
  alder::Action<> Action;

  void Clear() override {
    Action = nullptr;
    TaskId = detail::kNoTaskId;
    Delay = 0;
    CurrentTime = 0;
  }
  bool operator==(const DelayTask& other) const noexcept { return TaskId == other.TaskId; }
};

struct CoroutineHelper::ConditionTask final : Core::IReference {
  std::int64_t TaskId = detail::kNoTaskId;
  float Timeout = 0;
  float CurrentTime = 0;
  alder::Func<bool> Condition;
  alder::Action<> Action;

  void Clear() override {
    TaskId = detail::kNoTaskId;
    Timeout = 0;
    CurrentTime = 0;
    Condition = nullptr;
    Action = nullptr;
  }
  bool operator==(const ConditionTask& other) const noexcept { return TaskId == other.TaskId; }
};

struct CoroutineHelper::CoroutineActionTask final : Core::IReference {
  alder::Action<> Action;
  std::int64_t TaskId = detail::kNoTaskId;

  void Clear() override {
    Action = nullptr;
    TaskId = detail::kNoTaskId;
  }
  // One action task: the action, then one frame.
  alder::Routine Task() {
    detail::InvokeGuarded(Action);
    co_yield nullptr;
  }
};

struct CoroutineHelper::CoroutineTask final : Core::IReference {
  alder::Routine Enumerator;
  RoutineCallback Callback;
  std::int64_t TaskId = detail::kNoTaskId;

  void Clear() override {
    TaskId = detail::kNoTaskId;
    Enumerator = alder::Routine();
    Callback = nullptr;
  }
};

}  // namespace CorvidFramework
