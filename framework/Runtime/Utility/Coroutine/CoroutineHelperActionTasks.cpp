// Action tasks of CoroutineHelper: queued actions run by one runner routine, one per frame.
#include <algorithm>
#include <utility>

#include "framework/Runtime/Utility/Coroutine/CoroutineHelper.hpp"
#include "framework/Runtime/Utility/Coroutine/CoroutineHelperRecords.hpp"

namespace CorvidFramework {

// Marks the runner as running for as long as its frame lives. However the runner ends (its
// queue ran dry, it was stopped, its object was deactivated), the flag goes down with it, so the
// next action task starts a new runner instead of waiting for one that is gone.
class CoroutineHelper::RunnerScope {
 public:
  RunnerScope(CoroutineHelper& helper, std::uint64_t generation) noexcept
      : _helper(helper), _generation(generation) {
    if (IsCurrent()) _helper.runningCoroutineTask = true;
  }
  ~RunnerScope() {
    if (!IsCurrent()) return;
    _helper.runningCoroutineTask = false;
    _helper.coroutineActionPtr = {};
  }
  RunnerScope(const RunnerScope&) = delete;
  RunnerScope& operator=(const RunnerScope&) = delete;

 private:
  bool IsCurrent() const noexcept { return _helper._runnerGeneration == _generation; }

  CoroutineHelper& _helper;
  std::uint64_t _generation;
};

std::int64_t CoroutineHelper::AddCoroutineActionTask(Action action) {
  const std::int64_t taskId = GenerateTaskId();
  CoroutineActionTask* task = Core::ReferencePool::Acquire<CoroutineActionTask>();
  task->Action = std::move(action);
  task->TaskId = taskId;
  coroutineActionTaskList.push_back(task);
  coroutineActionTaskDict[taskId] = task;
  if (!runningCoroutineTask) {
    const std::uint64_t generation = ++_runnerGeneration;
    // The runner's first step (and with it this task's action) runs inside StartCoroutine; the
    // action may already have stopped it or started another.
    alder::Coroutine runner = StartCoroutine(RunCoroutineActionTask(generation));
    if (runner.IsRunning() && _runnerGeneration == generation) {
      coroutineActionPtr = std::move(runner);
      runningCoroutineTask = true;
    }
  }
  return taskId;
}

alder::Routine CoroutineHelper::RunCoroutineActionTask(std::uint64_t runnerGeneration) {
  RunnerScope scope(*this, runnerGeneration);
  while (!coroutineActionTaskList.empty()) {
    CoroutineActionTask* task = coroutineActionTaskList.front();
    coroutineActionTaskList.erase(coroutineActionTaskList.begin());
    coroutineActionTaskDict.erase(task->TaskId);
    // Handed back after its frame, or when the runner is stopped while it waits.
    detail::ReleaseOnExit release(task);
    co_yield task->Task();
  }
}

void CoroutineHelper::RemoveCoroutineActionTask(std::int64_t taskId) {
  auto found = coroutineActionTaskDict.find(taskId);
  if (found == coroutineActionTaskDict.end()) return;
  CoroutineActionTask* task = found->second;
  coroutineActionTaskDict.erase(found);
  if (!task) return;
  if (auto found = std::find(coroutineActionTaskList.begin(), coroutineActionTaskList.end(), task);
      found != coroutineActionTaskList.end())
    coroutineActionTaskList.erase(found);
  Core::ReferencePool::Release(task);
}

void CoroutineHelper::StopAllCoroutineActionTask() {
  if (coroutineActionPtr) {
    // A copy: the runner's frame, going away inside this call, clears the stored handle.
    const alder::Coroutine runner = coroutineActionPtr;
    StopCoroutine(runner);
    runningCoroutineTask = false;
    coroutineActionPtr = {};
  }
  ++_runnerGeneration;
  for (CoroutineActionTask* task : coroutineActionTaskList) Core::ReferencePool::Release(task);
  coroutineActionTaskList.clear();
  coroutineActionTaskDict.clear();
}

}  // namespace CorvidFramework
