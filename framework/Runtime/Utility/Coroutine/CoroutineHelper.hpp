#pragma once
// The one scene component that hosts the framework's frame routines and its small scheduled
// tasks. Reach it through Util::Alder (UtilAlder.hpp), which attaches it to the module center's
// host object on first use; nothing else should add one.
//
//   auto id = Util::Alder::AddDelayTask(0.5f, [] { ... });        // once 0.5 s of game time passed
//   Util::Alder::AddConditionTask([] { return ready; }, [] { ... });
//   Util::Alder::AddCoroutineActionTask([] { ... });             // queued actions, one per frame
//
// Delay and condition tasks are refreshed by this component's Update; each task's action (and
// condition) runs in a guard that logs an exception through LogCorvid::LogError and goes on with
// the next task. An action may add, remove or stop tasks of any kind while a refresh runs: tasks
// removed then are skipped (never run later in that refresh), tasks added then are first seen in
// the next frame, and no task other than the one named is ever cancelled.
//
// Action tasks run on one runner routine, one action per frame in the order they were added; the
// first one added while no runner runs is called at once. Stopping the runner in any way
// (StopAllCoroutines, StopAllCoroutineActionTask, deactivating the host) leaves the next addition
// free to start a new runner; tasks still pending then run on it.
//
// Ids come from one process-wide 64-bit counter shared by the three task kinds: 1, 2, ...,
// 9223372036854775807, then 0. Task records come from ReferencePool and go back when their task
// ends. Main thread only.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/routine/routine.hpp"
#include "engine/core/scene/actor_behaviour.hpp"

namespace CorvidFramework {

class CoroutineHelper final : public alder::ActorBehaviour {
 public:
  using Action = alder::Action<>;
  using Predicate = alder::Func<bool>;
  using RoutineCallback = alder::Action<alder::Coroutine>;

  CoroutineHelper();
  ~CoroutineHelper() override;

  // Routines started on this component. The callback forms invoke their callback after the
  // awaited work; a null callback is skipped.
  using alder::ActorBehaviour::StartCoroutine;
  // Invokes `handler` at once, then waits one frame.
  alder::Coroutine StartCoroutine(Action handler);
  // Runs the previous form for `handler`, waits until it has finished, then invokes `callback`.
  alder::Coroutine StartCoroutine(Action handler, Action callback);
  // Waits until `routine` has finished, then invokes `callBack`.
  alder::Coroutine StartCoroutine(alder::Coroutine routine, Action callBack);
  // Queued; the next refresh starts it and hands its handle to `callback`.
  void AddCoroutine(alder::Routine routine, RoutineCallback callback);
  // Waits `delay` seconds of scaled time.
  alder::Coroutine DelayCoroutine(float delay, Action callBack);
  // Waits until `handler` returns true, tested once per frame by the engine.
  alder::Coroutine PredicateCoroutine(Predicate handler, Action callBack);
  // Waits until `predicateHandler` holds, then runs StartCoroutine(nestHandler) and ends with it.
  alder::Coroutine PredicateNestCoroutine(Predicate predicateHandler, Action nestHandler);
  // Stops every routine of this component, the action-task runner included.
  void StopAllCoroutines();

  // A delay of 0 or less runs at the first refresh.
  std::int64_t AddDelayTask(float delay, Action action);
  void RemoveDelayTask(std::int64_t taskId);
  void StopAllDelayTask();

  // No condition counts as a condition that holds. A timeout of 0 or less drops the task at its
  // first refresh without testing it.
  std::int64_t AddConditionTask(Predicate condition, Action action, float timeout);
  void RemoveConditionTask(std::int64_t taskId);
  void StopAllConditionTask();

  std::int64_t AddCoroutineActionTask(Action action);
  // A task the runner has already taken is not affected.
  void RemoveCoroutineActionTask(std::int64_t taskId);
  void StopAllCoroutineActionTask();

  // Test support: the id counter, so the wrap after the largest id can be reached.
  static void SetTaskIndexForTests(std::int64_t value) noexcept { taskIndex = value; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct DelayTask;
  struct ConditionTask;
  struct CoroutineActionTask;
  struct CoroutineTask;
  class RunnerScope;

  static std::int64_t GenerateTaskId() noexcept;

  alder::Routine EnumCoroutine(Action handler);
  alder::Routine EnumCoroutine(Action handler, Action callback);
  alder::Routine EnumCoroutine(alder::Coroutine routine, Action callBack);
  alder::Routine EnumDelay(float delay, Action callBack);
  alder::Routine EnumPredicateCoroutine(Predicate handler, Action callBack);
  alder::Routine EnumPredicateNestCoroutine(Predicate predicateHandler, Action nestHandler);
  alder::Routine RunCoroutineActionTask(std::uint64_t runnerGeneration);

  void StartQueuedRoutines();
  void RefreshDelayTasks(float deltaTime);
  void RefreshConditionTasks(float deltaTime);
  // Takes cancelled records out of the list and hands them back, after a refresh in which
  // actions cancelled some.
  template <class Task>
  static void SweepCancelled(std::vector<Task*>& list);
  void ReleaseAllRecords();

  std::vector<CoroutineTask*> routineList;
  static inline std::int64_t taskIndex = 0;

  std::unordered_map<std::int64_t, DelayTask*> delayTaskDict;
  std::vector<DelayTask*> delayTaskList;
  // Ids, not records: a record handed back during the refresh may already serve a new task.
  std::vector<std::int64_t> removalDelayTaskList;

  std::unordered_map<std::int64_t, ConditionTask*> conditionTaskDict;
  std::vector<ConditionTask*> conditionTaskList;
  std::vector<std::int64_t> removalConditionTaskList;

  std::unordered_map<std::int64_t, CoroutineActionTask*> coroutineActionTaskDict;
  std::vector<CoroutineActionTask*> coroutineActionTaskList;

  bool runningCoroutineTask = false;
  alder::Coroutine coroutineActionPtr;
  // Which runner is the current one: a runner stopped earlier, whose frame goes away late, must
  // not clear the flag of the runner that replaced it.
  std::uint64_t _runnerGeneration = 0;

  // While a refresh walks its list, removals only mark the record and leave it in place, so the
  // walk neither skips nor revisits a position.
  bool _refreshingDelayTasks = false;
  bool _refreshingConditionTasks = false;
  bool _delayTasksCancelledInRefresh = false;
  bool _conditionTasksCancelledInRefresh = false;
};

}  // namespace CorvidFramework
