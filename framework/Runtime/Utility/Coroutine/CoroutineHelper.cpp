/*
 * Wraps plain actions, delays and predicates in small coroutines and drives the component's
 * per-frame work. The public start forms build the matching Enum routine and hand it to the
 * engine's StartCoroutine, while AddCoroutine parks a routine in a pooled record until Update
 * starts it. Update then refreshes the delay and condition tasks with one shared delta time. The
 * guarded functions log what a callable throws instead of letting it escape. Teardown gives the
 * queued records back to ReferencePool.
 */
#include "framework/Runtime/Utility/Coroutine/CoroutineHelper.hpp"

#include <exception>
#include <limits>
#include <utility>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/Coroutine/CoroutineHelperRecords.hpp"

ALDER_TYPE(CorvidFramework::CoroutineHelper, alder::ActorBehaviour,
           "CorvidFramework.CoroutineHelper");

namespace CorvidFramework {

namespace detail {

namespace {

// The any-object form of LogError, with the text the managed exception would print.
void LogCurrentException() noexcept {
  try {
    // Rethrows the exception being handled to recover its type, so this may only be called from
    // inside a catch block; with none active the program terminates.
    throw;
  } catch (const alder::Exception& error) {
    Core::LogCorvid::LogError(error);
  } catch (const std::exception& error) {
    Core::LogCorvid::LogError(alder::Exception(error.what()));
  } catch (...) {
    Core::LogCorvid::LogError(alder::Exception());
  }
}

}  // namespace

void InvokeGuarded(const alder::Action<>& action) noexcept {
  if (!action) return;
  try {
    // The copy stays alive even if the action, while running, clears or reuses the object that
    // `action` refers to.
    alder::Action<> call = action;
    call();
  } catch (...) {
    LogCurrentException();
  }
}

bool ConditionHoldsGuarded(const alder::Func<bool>& condition) noexcept {
  if (!condition) return true;
  try {
    alder::Func<bool> test = condition;
    return test();
  } catch (...) {
    LogCurrentException();
    // A condition that throws counts as holding, just like an empty one.
    return true;
  }
}

}  // namespace detail

CoroutineHelper::CoroutineHelper() = default;

CoroutineHelper::~CoroutineHelper() { ReleaseAllRecords(); }

std::int64_t CoroutineHelper::GenerateTaskId() noexcept {
  // The maximum is tested before adding because signed overflow is undefined.
  taskIndex = taskIndex == std::numeric_limits<std::int64_t>::max() ? 0 : taskIndex + 1;
  return taskIndex;
}

void CoroutineHelper::Update() {
  // Queued routines start first, so a task added by their callbacks is already listed when this
  // frame's refreshes run.
  StartQueuedRoutines();
  const float deltaTime = alder::Time::deltaTime();
  RefreshDelayTasks(deltaTime);
  RefreshConditionTasks(deltaTime);
}

void CoroutineHelper::OnDestroy() {
  // The routines are stopped before this runs, so no runner still holds a record.
  ReleaseAllRecords();
}

void CoroutineHelper::ReleaseAllRecords() {
  for (CoroutineTask* task : routineList) Core::ReferencePool::Release(task);
  routineList.clear();
  StopAllDelayTask();
  StopAllConditionTask();
  for (CoroutineActionTask* task : coroutineActionTaskList) Core::ReferencePool::Release(task);
  coroutineActionTaskList.clear();
  // The dictionary points at the same records as the list, so it is only cleared; releasing from
  // both would hand a record back twice.
  coroutineActionTaskDict.clear();
}

// ---- routines ----------------------------------------------------------------------------

void CoroutineHelper::AddCoroutine(alder::Routine routine, RoutineCallback callback) {
  ALDER_ASSERT_MAIN_THREAD();
  CoroutineTask* task = Core::ReferencePool::Acquire<CoroutineTask>();
  task->Enumerator = std::move(routine);
  task->Callback = std::move(callback);
  routineList.push_back(task);
}

void CoroutineHelper::StartQueuedRoutines() {
  // A callback may queue more; those start in this same pass.
  while (!routineList.empty()) {
    CoroutineTask* task = routineList.front();
    // The record leaves the list before the routine or its callback runs, so neither a throw nor a
    // nested addition can make it start twice.
    routineList.erase(routineList.begin());
    detail::ReleaseOnExit release(task);
    alder::Coroutine started = StartCoroutine(std::move(task->Enumerator));
    // The routine's first step has already run inside StartCoroutine, so the handle may belong to
    // a finished routine.
    if (task->Callback) task->Callback(started);
  }
}

alder::Coroutine CoroutineHelper::StartCoroutine(Action handler) {
  // The Enum routines take their callables by value: the coroutine frame then owns them, where
  // references would dangle after this call returns.
  return StartCoroutine(EnumCoroutine(std::move(handler)));
}

alder::Coroutine CoroutineHelper::StartCoroutine(Action handler, Action callback) {
  return StartCoroutine(EnumCoroutine(std::move(handler), std::move(callback)));
}

alder::Coroutine CoroutineHelper::StartCoroutine(alder::Coroutine routine, Action callBack) {
  return StartCoroutine(EnumCoroutine(std::move(routine), std::move(callBack)));
}

alder::Coroutine CoroutineHelper::DelayCoroutine(float delay, Action callBack) {
  return StartCoroutine(EnumDelay(delay, std::move(callBack)));
}

alder::Coroutine CoroutineHelper::PredicateCoroutine(Predicate handler, Action callBack) {
  return StartCoroutine(EnumPredicateCoroutine(std::move(handler), std::move(callBack)));
}

alder::Coroutine CoroutineHelper::PredicateNestCoroutine(Predicate predicateHandler,
                                                         Action nestHandler) {
  return StartCoroutine(
      EnumPredicateNestCoroutine(std::move(predicateHandler), std::move(nestHandler)));
}

void CoroutineHelper::StopAllCoroutines() {
  alder::ActorBehaviour::StopAllCoroutines();
  // A runner that is the caller of this is only stopped once it gives control back; the next
  // action task must not wait for that.
  runningCoroutineTask = false;
  coroutineActionPtr = {};
  // If the stopped runner was generation 3, the counter is now 4 and the next runner gets 5; the
  // old scope's late destructor sees the mismatch and leaves the new flag alone.
  ++_runnerGeneration;
}

// The values these routines yield are built from named locals: g++ 12 destroys a temporary
// with a non-trivial destructor inside a co_yield operand twice.

alder::Routine CoroutineHelper::EnumCoroutine(Action handler) {
  if (handler) handler();
  // This frame's wait happens with a null handler too, so forms that wait on this routine keep the
  // same timing.
  co_yield nullptr;
}

alder::Routine CoroutineHelper::EnumCoroutine(Action handler, Action callback) {
  const alder::Coroutine handled = StartCoroutine(EnumCoroutine(std::move(handler)));
  co_yield handled;
  if (callback) callback();
}

alder::Routine CoroutineHelper::EnumCoroutine(alder::Coroutine routine, Action callBack) {
  co_yield routine;
  if (callBack) callBack();
}

alder::Routine CoroutineHelper::EnumDelay(float delay, Action callBack) {
  co_yield alder::WaitForSeconds{delay};
  if (callBack) callBack();
}

alder::Routine CoroutineHelper::EnumPredicateCoroutine(Predicate handler, Action callBack) {
  // An empty predicate throws when the engine tests it, which ends the routine (logged).
  auto holds = [handler] { return handler(); };
  co_yield alder::WaitUntil{holds};
  if (callBack) callBack();
}

alder::Routine CoroutineHelper::EnumPredicateNestCoroutine(Predicate predicateHandler,
                                                           Action nestHandler) {
  auto holds = [predicateHandler] { return predicateHandler(); };
  co_yield alder::WaitUntil{holds};
  // `nestHandler` runs inside this call, in the same step that saw the predicate hold; the yield
  // below only waits out the nested routine's one frame.
  const alder::Coroutine nested = StartCoroutine(std::move(nestHandler));
  co_yield nested;
}

}  // namespace CorvidFramework
