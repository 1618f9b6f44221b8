// The routine and task calls of Util::Alder, forwarded to the shared CoroutineHelper.
#include <utility>

#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Util {

namespace {

// Forwards routine and task calls to one shared helper component. Each call first obtains the
// helper through CoroutineHelper(), which reuses the held one or attaches a new one to the module
// center's host object, and then moves its arguments into the helper's method of the same name.
// With no helper, the arguments are dropped unused and the caller gets an empty handle, kNoTask or
// nothing. The held reference is the only state kept here, so ids and handles have meaning only to
// the helper that issued them.
constexpr std::int64_t kNoTask = -1;

// The slot lives in a function-local static, so it is built on first use rather than during static
// initialisation. It holds a Ref instead of a raw pointer so that a helper destroyed by the engine
// can be noticed.
alder::Ref<::CorvidFramework::CoroutineHelper>& HeldHelper() {
  static alder::Ref<::CorvidFramework::CoroutineHelper> helper;
  return helper;
}

}  // namespace

::CorvidFramework::CoroutineHelper* Alder::CoroutineHelper() {
  ALDER_ASSERT_MAIN_THREAD();
  auto& held = HeldHelper();
  // A live helper is returned before the host is looked at, so a host bound later does not move
  // it.
  if (held) return held.get();
  alder::ActorBehaviour* host = Core::ModuleCenter::GetBehaviour();
  if (!host || !host->sceneObject()) {
    // Clearing the slot drops the stale reference; the next call starts again from the host
    // lookup.
    held.reset();
    return nullptr;
  }
  // The helper sits on the host's object and goes when that object is destroyed, after which the
  // next call attaches a fresh one with none of the earlier routines or tasks.
  held = host->sceneObject()->AddComponent<::CorvidFramework::CoroutineHelper>();
  return held.get();
}

alder::Coroutine Alder::StartCoroutine(alder::Routine routine) {
  auto* helper = CoroutineHelper();
  return helper ? helper->StartCoroutine(std::move(routine)) : alder::Coroutine();
}

alder::Coroutine Alder::StartCoroutine(Action handler) {
  auto* helper = CoroutineHelper();
  return helper ? helper->StartCoroutine(std::move(handler)) : alder::Coroutine();
}

alder::Coroutine Alder::StartCoroutine(Action handler, Action callback) {
  auto* helper = CoroutineHelper();
  return helper ? helper->StartCoroutine(std::move(handler), std::move(callback))
                : alder::Coroutine();
}

alder::Coroutine Alder::StartCoroutine(alder::Coroutine routine, Action callBack) {
  auto* helper = CoroutineHelper();
  return helper ? helper->StartCoroutine(std::move(routine), std::move(callBack))
                : alder::Coroutine();
}

void Alder::AddCoroutine(alder::Routine routine, RoutineCallback callback) {
  if (auto* helper = CoroutineHelper())
    helper->AddCoroutine(std::move(routine), std::move(callback));
}

alder::Coroutine Alder::DelayCoroutine(float delay, Action callBack) {
  auto* helper = CoroutineHelper();
  return helper ? helper->DelayCoroutine(delay, std::move(callBack)) : alder::Coroutine();
}

alder::Coroutine Alder::PredicateCoroutine(Predicate handler, Action callBack) {
  auto* helper = CoroutineHelper();
  return helper ? helper->PredicateCoroutine(std::move(handler), std::move(callBack))
                : alder::Coroutine();
}

alder::Coroutine Alder::PredicateNestCoroutine(Predicate predicateHandler, Action nestHandler) {
  auto* helper = CoroutineHelper();
  return helper
             ? helper->PredicateNestCoroutine(std::move(predicateHandler), std::move(nestHandler))
             : alder::Coroutine();
}

void Alder::StopCoroutine(const alder::Coroutine& routine) {
  // The lookup is the same as for starting, so even a stop or remove call attaches a helper when
  // none is alive.
  if (auto* helper = CoroutineHelper()) helper->StopCoroutine(routine);
}

void Alder::StopAllCoroutines() {
  if (auto* helper = CoroutineHelper()) helper->StopAllCoroutines();
}

std::int64_t Alder::AddDelayTask(float delay, Action action) {
  auto* helper = CoroutineHelper();
  // Callers can compare the result with -1 to learn that nothing was scheduled.
  return helper ? helper->AddDelayTask(delay, std::move(action)) : kNoTask;
}

void Alder::RemoveDelayTask(std::int64_t taskId) {
  if (auto* helper = CoroutineHelper()) helper->RemoveDelayTask(taskId);
}

void Alder::StopAllDelayTask() {
  if (auto* helper = CoroutineHelper()) helper->StopAllDelayTask();
}

std::int64_t Alder::AddConditionTask(Predicate condition, Action action, float timeout) {
  auto* helper = CoroutineHelper();
  return helper ? helper->AddConditionTask(std::move(condition), std::move(action), timeout)
                : kNoTask;
}

void Alder::RemoveConditionTask(std::int64_t taskId) {
  if (auto* helper = CoroutineHelper()) helper->RemoveConditionTask(taskId);
}

void Alder::StopAllConditionTask() {
  if (auto* helper = CoroutineHelper()) helper->StopAllConditionTask();
}

std::int64_t Alder::AddCoroutineActionTask(Action action) {
  auto* helper = CoroutineHelper();
  return helper ? helper->AddCoroutineActionTask(std::move(action)) : kNoTask;
}

void Alder::RemoveCoroutineActionTask(std::int64_t taskId) {
  if (auto* helper = CoroutineHelper()) helper->RemoveCoroutineActionTask(taskId);
}

void Alder::StopAllCoroutineActionTask() {
  if (auto* helper = CoroutineHelper()) helper->StopAllCoroutineActionTask();
}

}  // namespace CorvidFramework::Util
