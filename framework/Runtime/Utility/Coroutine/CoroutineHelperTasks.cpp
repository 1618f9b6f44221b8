// Delay and condition tasks of CoroutineHelper.
#include <algorithm>
#include <utility>

#include "framework/Runtime/Utility/Coroutine/CoroutineHelper.hpp"
#include "framework/Runtime/Utility/Coroutine/CoroutineHelperRecords.hpp"

namespace CorvidFramework {

namespace {

// Takes the record of `taskId` out of the map and, unless the list is being walked, out of the
// list and back to the pool. During a walk the record stays listed, marked as cancelled, so
// that positions do not shift under the walk and the record cannot be handed out again to a
// task added in the same refresh.
template <class Task>
void RemoveTask(std::unordered_map<std::int64_t, Task*>& dict, std::vector<Task*>& list,
                std::int64_t taskId, bool walking, bool& cancelledInWalk) {
  // An unknown id is no error: a task that has already ended or been cancelled is simply not
  // found.
  auto found = dict.find(taskId);
  if (found == dict.end()) return;
  Task* task = found->second;
  // Erased during a walk too, so a second removal of the same id in that refresh finds nothing and
  // cannot release the record twice.
  dict.erase(found);
  if (!task) return;
  if (walking) {
    task->TaskId = detail::kNoTaskId;
    cancelledInWalk = true;
    return;
  }
  // The record leaves the list before it is released: a pooled record still listed would be walked
  // again under whichever task acquires it next.
  if (auto found = std::find(list.begin(), list.end(), task); found != list.end())
    list.erase(found);
  Core::ReferencePool::Release(task);
}

template <class Task>
void StopAllTasks(std::unordered_map<std::int64_t, Task*>& dict, std::vector<Task*>& list,
                  bool walking, bool& cancelledInWalk) {
  dict.clear();
  // Marking alone keeps the list's length and positions for the walk in progress; the sweep at the
  // end of that refresh releases the records.
  if (walking) {
    for (Task* task : list) task->TaskId = detail::kNoTaskId;
    cancelledInWalk = !list.empty();
    return;
  }
  for (Task* task : list) Core::ReferencePool::Release(task);
  list.clear();
}

}  // namespace

// Compacts the list in place and keeps its order. `kept` never passes the read position, so no
// unread entry is overwritten: for [A, cancelled, B] the middle record is released, B moves to
// index 1 and the list shrinks to 2.
template <class Task>
void CoroutineHelper::SweepCancelled(std::vector<Task*>& list) {
  std::size_t kept = 0;
  for (Task* task : list) {
    if (task->TaskId == detail::kNoTaskId)
      Core::ReferencePool::Release(task);
    else
      list[kept++] = task;
  }
  list.resize(kept);
}

// ---- delay tasks -------------------------------------------------------------------------

std::int64_t CoroutineHelper::AddDelayTask(float delay, Action action) {
  const std::int64_t taskId = GenerateTaskId();
  DelayTask* task = Core::ReferencePool::Acquire<DelayTask>();
  task->Action = std::move(action);
  task->TaskId = taskId;
  task->CurrentTime = 0;
  // A negative delay becomes 0, which makes the task due in the first refresh that walks it.
  task->Delay = delay <= 0 ? 0 : delay;
  delayTaskList.push_back(task);
  delayTaskDict[taskId] = task;
  return taskId;
}

void CoroutineHelper::RemoveDelayTask(std::int64_t taskId) {
  RemoveTask(delayTaskDict, delayTaskList, taskId, _refreshingDelayTasks,
             _delayTasksCancelledInRefresh);
}

void CoroutineHelper::StopAllDelayTask() {
  StopAllTasks(delayTaskDict, delayTaskList, _refreshingDelayTasks, _delayTasksCancelledInRefresh);
}

// Adds the frame's time to each live task and runs those that are due. With a Delay of 0.25 and a
// deltaTime of 0.1 the action runs in the third refresh, when CurrentTime is about 0.3.
void CoroutineHelper::RefreshDelayTasks(float deltaTime) {
  removalDelayTaskList.clear();
  // Tasks added by the actions below sit past `count` and wait for the next frame.
  const std::size_t count = delayTaskList.size();
  _refreshingDelayTasks = true;
  for (std::size_t i = 0; i < count; ++i) {
    // Indexed, not iterated: an action that adds a task may reallocate the vector and would leave
    // an iterator dangling.
    DelayTask* task = delayTaskList[i];
    if (task->TaskId == detail::kNoTaskId) continue;
    task->CurrentTime += deltaTime;
    if (task->CurrentTime < task->Delay) continue;
    // Noted before the action runs, because an action that cancels its own task overwrites TaskId
    // with kNoTaskId.
    removalDelayTaskList.push_back(task->TaskId);
    detail::InvokeGuarded(task->Action);
  }
  // Lowered before the removals, or RemoveTask would only mark the finished records instead of
  // releasing them.
  _refreshingDelayTasks = false;
  for (std::int64_t taskId : removalDelayTaskList) RemoveDelayTask(taskId);
  if (_delayTasksCancelledInRefresh) {
    _delayTasksCancelledInRefresh = false;
    SweepCancelled(delayTaskList);
  }
}

// ---- condition tasks ---------------------------------------------------------------------

std::int64_t CoroutineHelper::AddConditionTask(Predicate condition, Action action, float timeout) {
  const std::int64_t taskId = GenerateTaskId();
  ConditionTask* task = Core::ReferencePool::Acquire<ConditionTask>();
  task->Action = std::move(action);
  task->Condition = std::move(condition);
  task->TaskId = taskId;
  task->CurrentTime = 0;
  task->Timeout = timeout <= 0 ? 0 : timeout;
  conditionTaskList.push_back(task);
  conditionTaskDict[taskId] = task;
  return taskId;
}

void CoroutineHelper::RemoveConditionTask(std::int64_t taskId) {
  RemoveTask(conditionTaskDict, conditionTaskList, taskId, _refreshingConditionTasks,
             _conditionTasksCancelledInRefresh);
}

void CoroutineHelper::StopAllConditionTask() {
  StopAllTasks(conditionTaskDict, conditionTaskList, _refreshingConditionTasks,
               _conditionTasksCancelledInRefresh);
}

void CoroutineHelper::RefreshConditionTasks(float deltaTime) {
  removalConditionTaskList.clear();
  const std::size_t count = conditionTaskList.size();
  _refreshingConditionTasks = true;
  for (std::size_t i = 0; i < count; ++i) {
    ConditionTask* task = conditionTaskList[i];
    if (task->TaskId == detail::kNoTaskId) continue;
    task->CurrentTime += deltaTime;
    // The timeout is tested first and ends the task without its action, even if the condition
    // would now hold. With a Timeout of 1 and a deltaTime of 0.5 the condition is tested once, and
    // the second refresh drops the task.
    if (task->CurrentTime >= task->Timeout) {
      removalConditionTaskList.push_back(task->TaskId);
      continue;
    }
    if (!detail::ConditionHoldsGuarded(task->Condition)) continue;
    // The condition itself may have cancelled this task.
    if (task->TaskId == detail::kNoTaskId) continue;
    removalConditionTaskList.push_back(task->TaskId);
    detail::InvokeGuarded(task->Action);
  }
  _refreshingConditionTasks = false;
  for (std::int64_t taskId : removalConditionTaskList) RemoveConditionTask(taskId);
  if (_conditionTasksCancelledInRefresh) {
    _conditionTasksCancelledInRefresh = false;
    SweepCancelled(conditionTaskList);
  }
}

}  // namespace CorvidFramework
